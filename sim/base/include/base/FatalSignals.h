#pragma once

namespace sim {

// The one way the host catches the signals that mean the process crashed (SignalUse::Crash):
// the crash report's handlers (CrashReport.h) and those of a check's process both go through
// it. POSIX only: Windows reports a crash through the unhandled exception filter.

// Makes `handler` the handler of every crash signal, run on the calling thread's alternate
// signal stack (SA_ONSTACK, with `flags` added), so that a stack overflow can be reported.
void catchCrashSignals(void (*handler)(int), int flags);

// While one lives, the calling thread has an alternate signal stack of its own, for a crash
// handler that must run when the thread's own stack is used up. Made on the host's main thread
// (keepSignalStack), on every thread the plug-in starts and in a check's process. A thread whose
// stack cannot be made goes on without one.
class SignalStack {
 public:
  SignalStack();
  ~SignalStack();
  SignalStack(const SignalStack&) = delete;
  SignalStack& operator=(const SignalStack&) = delete;

 private:
  void* memory_ = nullptr;
};

// Gives the calling thread a SignalStack that is never taken away, for a thread that lives as
// long as the process: the host's main thread, a check process's. Once per process.
void keepSignalStack();

}  // namespace sim
