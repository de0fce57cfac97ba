#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace sim {

// Runs the simulated host as main() is asked to by `args` (the arguments after the program
// name, read by parseCommandLine of Options.h); returns the exit status (core/ExitStatus.h):
// kExitOk when every line ran, kExitFailed when a line (or the final unload) failed,
// kExitCannotStart when the plug-in could not be loaded, a script could not be read or the
// options are wrong, kExitWriteFailed when `out` or `err` could not be written (checked between
// lines and after a final flush of `out`; the run stops at the first line that finds a failed
// write), and exitStatusOfSignal(N) when the stop signal N ended it. kExitCrashed comes from
// CrashReport's handlers. An interactive session ends with kExitOk whatever its lines did, or
// kExitCannotStart when a load failed. With --check: kExitOk when every check passed,
// kExitFailed when one failed or was skipped.
// `interactive` says whether standard input is a terminal to prompt at.
int runCommandLine(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err, bool interactive);

}  // namespace sim
