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

// The Crash signals of this system, in order: the ones the crash report (CrashReport.h) and a
// check's process (FatalSignals.h) catch.
std::vector<int> crashSignals();

// The EndsRun signals of this system, in order (none on Windows).
std::vector<int> runEndingSignals();

// The signal's name, the one way the host names a signal in what it prints: "SIGINT",
// "SIGALRM", "SIGRTMIN+2", "SIGRTMAX"; "signal N" for a number that names none.
std::string signalName(int signal);

// The signal's name and what it means, in the host's own words, whatever the C library would
// say: "SIGSEGV (segmentation fault)", "SIGRTMIN+2 (real-time signal 2)", "signal 99 (unknown
// signal)". How a crash report and a check's verdict name the signal that ended the process.
// Allocates nothing (the text is cut at the struct's size), so a signal handler may call it.
struct SignalText {
  char text[64] = {};
};
SignalText describedSignal(int signal);

}  // namespace sim
