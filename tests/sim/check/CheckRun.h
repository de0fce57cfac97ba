// Running --check in a test: the report of a run, the options the command line gives, and the
// hostile plug-in's faults for the checks' processes.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "check/Checks.h"
#include "core/Simulator.h"
#include "view/View.h"

inline std::string checked(const std::string& plugin, const sim::CheckOptions& options,
                           bool& passed) {
  std::ostringstream out;
  passed = sim::runChecks(plugin, options, out);
  return out.str();
}

// The checks as the command line runs them: each host they make has the view attached.
inline sim::CheckOptions withEffort(int strictness, std::uint64_t seed = 1) {
  sim::CheckOptions options;
  options.strictness = strictness;
  options.seed = seed;
  options.attach = [](sim::Simulator& simulator) { sim::attachView(simulator); };
  return options;
}

// Sets the hostile plug-in's faults for the checks' processes while it lives.
class Hostile {
 public:
  explicit Hostile(const char* faults) { set(faults); }
  ~Hostile() { set(""); }
  Hostile(const Hostile&) = delete;
  Hostile& operator=(const Hostile&) = delete;

 private:
  static void set(const char* faults) {
#ifdef _WIN32
    _putenv_s("HOSTILE", faults);
#else
    setenv("HOSTILE", faults, 1);
#endif
  }
};
