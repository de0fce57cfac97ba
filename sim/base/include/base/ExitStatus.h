#pragma once

namespace sim {

// How a run of scorewarp-sim ends: the process's exit status, as its --help documents it.
// Whatever ends a run or the process (the command line, the view's live window, the checks'
// runner, the crash report) takes its status from here.
enum ExitStatus : int {
  // Every line ran; with --check, every check passed.
  kExitOk = 0,
  // A line failed, the final unload included, or an error was printed outside the lines; with
  // --check, a check failed or was skipped. Also a run that ran out of memory.
  kExitFailed = 1,
  // The run could not do what it was asked: the options are wrong, a script cannot be read, the
  // plug-in could not be loaded, the live window found no display, or the build has no view.
  kExitCannotStart = 2,
  // The plug-in's code crashed the process or ended it (CrashReport).
  kExitCrashed = 3,
  // Standard output or standard error could not be written.
  kExitWriteFailed = 4,
};

// The status of a run that the stop signal `signal` ended (after the plug-in was unloaded):
// 128 + its number, as the shell reports a program the signal ended.
constexpr int exitStatusOfSignal(int signal) { return 128 + signal; }

}  // namespace sim
