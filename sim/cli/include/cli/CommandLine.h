#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace sim {

// Runs the simulated host as main() is asked to by `args` (the arguments after the program
// name, read by parseCommandLine of Options.h); returns the exit status: 0 when every line ran,
// 1 when a line (or the final unload) failed, 2 when the plug-in could not be loaded, a script
// could not be read or the options are wrong, 4 when `out` or `err` could not be written
// (checked between lines and after a final flush of `out`; the run stops at the first line
// that finds a failed write). Status 3, a crash, comes from CrashReport's handlers. An
// interactive session ends with 0 whatever its lines did, or 2 when a load failed. With
// --check: 0 when every check passed, 1 when one failed or was skipped.
// `interactive` says whether standard input is a terminal to prompt at.
int runCommandLine(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err, bool interactive);

}  // namespace sim
