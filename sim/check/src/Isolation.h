#pragma once

#include <functional>
#include <string>
#include <vector>

namespace sim::check {

// How one check ended: passed with a note for its ok line, or failed with the reason.
struct Outcome {
  bool passed = false;
  std::string text;
  // For a crash, the plug-in's frames, innermost first (crashFrameNames, CrashFrames.h).
  std::vector<std::string> frames = {};
};

// While it lives, what the process writes to standard output (descriptor 1, and C's stdout on
// it) goes to standard error: for checks run in this process, so that nothing the plug-in
// prints reaches the report on standard output. The host's std::cout, on its own copy of the
// descriptor (keepStandardStreams, core/Platform.h), stays where it was. What was buffered is
// written out on each change, to where it was meant to go.
class StandardOutputAside {
 public:
  StandardOutputAside();
  ~StandardOutputAside() { restore(); }
  StandardOutputAside(const StandardOutputAside&) = delete;
  StandardOutputAside& operator=(const StandardOutputAside&) = delete;
  // Points standard output back where it was; nothing more on a second call.
  void restore();

 private:
  int saved_ = -1;  // a copy of the descriptor standard output was; -1 when none is kept
};

// True where runIsolated runs its body in a child process (POSIX); on Windows it runs it here.
bool canIsolate();

// Runs `body` in a child process of its own and returns what it returned. A child that dies of
// a signal, ends without a result, or is still running after `timeoutMs` (it is then killed)
// gives a failed outcome naming that, with the plug-in call the child was in when it crashed or
// its time was up ("crashed in onLoad: SIGSEGV (...)", "timed out after 500 ms in command
// NAME"); a child that does not say within a moment is reported without it.
// The child's verdict comes in one frame (Verdict.h) on a pipe of its own: a channel holding
// any other byte, which only the plug-in's code can have written there, fails the check with
// "the plug-in wrote to the check's channel".
// The child leads a process group of its own, and the whole group is killed once the check is
// over; then every descendant left (Descendants.h: on Linux this process adopts the orphaned
// ones, whatever group or session they moved to) is killed and reaped: no process the plug-in
// started outlives the check, and one still holding the result's pipe does not keep the check
// waiting once the child has ended. A signal that stops the run (SIGINT, SIGTERM, SIGHUP),
// which the child's group does not get from a terminal, ends the group and the descendants
// before it ends this process.
// The child's standard output goes to standard error, so that what the plug-in prints cannot
// mix with the report. `body` must not throw. Throws Error when no process can be started.
Outcome runIsolated(const std::function<Outcome()>& body, int timeoutMs);

}  // namespace sim::check
