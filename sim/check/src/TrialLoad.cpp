// A trial of a plug-in file before the host swaps it in: a copy of the file loaded, and unloaded
// again, in a child process of its own, as a check runs its load (Isolation.h). A file that is
// no library, lacks an export, or whose onLoad throws or crashes fails there, not in the host.
#include <fmt/format.h>

#include <sstream>
#include <string>

#include "Isolation.h"
#include "base/Error.h"
#include "check/Checks.h"
#include "core/Simulator.h"
#include "loading/Loader.h"

namespace sim {

std::string trialLoad(const std::string& path, int timeoutMs) {
  check::Outcome outcome = check::runIsolated(
      [&path] {
        std::ostringstream out;
        std::ostringstream err;
        try {
          Simulator trial(out, err, {});
          // A copy is what the child maps: the build tool may go on writing the file.
          setLoadFromCopies(true);
          trial.load(path);
          trial.unload();
        } catch (const Error& e) {
          return check::Outcome{false, e.what()};
        }
        return check::Outcome{true, {}};
      },
      timeoutMs);
  return outcome.passed ? std::string() : outcome.text;
}

}  // namespace sim
