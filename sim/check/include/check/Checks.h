#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace sim {

class Simulator;

// How --check runs its checks.
struct CheckOptions {
  // 1-10: the cycles, random console lines and random UI steps grow with it.
  int strictness = 5;
  // Seeds every random choice, so that a run can be replayed.
  std::uint64_t seed = 1;
  // How many times the chosen checks run, the seed counting up from `seed` with each pass.
  int repeat = 1;
  // Each pass runs the checks in an order drawn from its seed (a check's needs still first).
  bool randomise = false;
  // How long one check may run in its own process before it is stopped and failed.
  int timeoutMs = 5000;
  // Run the checks in this process, one after another, with no time limit (for a debugger).
  bool inProcess = false;
  // Names or globs (`ui-*`) of the checks to run; empty runs all. The checks a chosen one needs
  // run before it, unreported. No name is empty.
  std::vector<std::string> only;
  // One JSON object on `out` instead of the lines.
  bool json = false;
  // Where to write the report as JUnit XML too, whole once the run is over; empty for nowhere.
  std::string junit;
  // Called on each simulated host the checks make, before the plug-in loads: the command line
  // attaches the view there, so that its commands are among the lines the checks run.
  std::function<void(Simulator&)> attach;
};

// Validates the plug-in library at `path` with the named checks, from opening the file to
// reloading it in the simulated host, each in a child process of its own (POSIX; on Windows in
// this process). Prints one line per check on `out` as it ends, `check NAME: ok`, `check NAME:
// FAILED: reason` or `check NAME: skipped: reason` (with ` [seed S]` after NAME when the run
// repeats), a failed one followed by `  repeat: COMMAND`, the command line that runs it alone
// with its seed, then `N passed, M failed[, K skipped]` with the strictness and seed; or the
// JSON report. A reason's control characters are escaped as
// the console escapes them, so that no text of the plug-in's can pass for a line. Checks run in
// this process have standard output set aside (to standard error) while they run; if the
// plug-in ends the process in one, that check fails, the rest are skipped, the report is
// finished and the process ends with status 1. True when every chosen check ran and passed.
// Throws Error, before any check runs, when `only` names no check, when no file can be opened at
// `path` (none is there, or it is a directory or cannot be read: a library that opens but fails
// a check is a failed check instead), or when the JUnit file cannot be written; and after the
// report, when writing the JUnit file failed (nothing is left of it then).
bool runChecks(const std::string& path, const CheckOptions& options, std::ostream& out);

// Prints each check's name and one-line description, in the order they run: of every check, or
// of those the names or globs of `only` match. Throws Error, printing nothing, when one of them
// matches no check.
void listChecks(std::ostream& out, const std::vector<std::string>& only = {});

// Loads a copy of the plug-in file `path` in a child process and unloads it again (on Windows,
// where no child is made, in this process): empty when that went well, else the reason ("...
// crashed in onLoad: SIGSEGV ..."), naming `path`. For a reload that keeps the running version
// when the new file cannot load. Throws Error when no process can be started.
std::string trialLoad(const std::string& path, int timeoutMs);

}  // namespace sim
