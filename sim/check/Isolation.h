#pragma once

#include <functional>
#include <string>

namespace sim::check {

// How one check ended: passed with a note for its ok line, or failed with the reason.
struct Outcome {
  bool passed = false;
  std::string text;
};

// True where runIsolated runs its body in a child process (POSIX); on Windows it runs it here.
bool canIsolate();

// Runs `body` in a child process of its own and returns what it returned. A child that dies of
// a signal, ends without a result, or is still running after `timeoutMs` (it is then killed)
// gives a failed outcome naming that. The child's standard output goes to standard error, so
// that what the plug-in prints cannot mix with the report. `body` must not throw. Throws Error
// when no process can be started.
Outcome runIsolated(const std::function<Outcome()>& body, int timeoutMs);

}  // namespace sim::check
