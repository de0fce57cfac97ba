#pragma once

#include <string>
#include <vector>

namespace sim {

// What the host does with each signal of a POSIX system, so that a signal whose default would
// end the process never ends it unsaid. (Windows has none of these signals: there the C
// runtime's defaults stay, but for what CrashReport.h catches.)
enum class SignalUse {
  // A synchronous fault (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS) or SIGABRT: a crash
  // report when it comes from the plug-in's code (CrashReport.h).
  Crash,
  // SIGINT, SIGTERM, SIGHUP: they stop the run (catchStopSignals, Platform.h).
  Stop,
  // SIGPIPE: a write to a pipe nobody reads fails instead (catchBrokenPipe, Platform.h).
  BrokenPipe,
  // Any other signal whose default would end the process (SIGALRM, SIGUSR1, SIGUSR2, SIGQUIT,
  // SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO, the real-time signals...): the host stops the
  // run on it as on SIGTERM, unless the plug-in gave it a handler of its own.
  EndsRun,
  // Ignored, stopping or continuing the process by default, or not a signal a handler can have.
  Other,
};

SignalUse signalUse(int signal);

// True for the signals whose handling the host keeps whatever the plug-in's code installs: the
// Crash, Stop and BrokenPipe ones.
bool hostKeepsSignal(int signal);

// The EndsRun signals of this system, in order (none on Windows).
std::vector<int> runEndingSignals();

// The signal's name: "SIGALRM", "SIGRTMIN+2"; empty for a number that is no signal.
std::string signalShortName(int signal);

}  // namespace sim
