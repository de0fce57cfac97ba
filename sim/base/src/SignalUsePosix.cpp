/*
 * Supplies the POSIX side of a lookup from signal number to name, readable description and the way
 * the host treats it. The data is a table fixed at compile time, and signalTable() hands out a
 * view of it, so there is no state to set up and no order of calls to keep. The Windows source
 * defines the same function over a shorter table, so a program can link only one of the two. The
 * same signal can differ in use between them: SIGINT is Stop here and Other there.
 */
#include <csignal>

#include "SignalTable.h"

namespace sim {

namespace {

// Every signal Linux and the other POSIX systems define that a handler can have, with what
// the host does with it. Those of one system only are there when its headers name them.
constexpr NamedSignal kSignals[] = {
    {SIGSEGV, "SIGSEGV", "segmentation fault", SignalUse::Crash},
    {SIGBUS, "SIGBUS", "bus error", SignalUse::Crash},
    {SIGILL, "SIGILL", "illegal instruction", SignalUse::Crash},
    {SIGFPE, "SIGFPE", "arithmetic error", SignalUse::Crash},
    {SIGTRAP, "SIGTRAP", "trace/breakpoint trap", SignalUse::Crash},
    {SIGSYS, "SIGSYS", "bad system call", SignalUse::Crash},
    {SIGABRT, "SIGABRT", "aborted", SignalUse::Crash},
    {SIGINT, "SIGINT", "interrupt", SignalUse::Stop},
    {SIGTERM, "SIGTERM", "terminated", SignalUse::Stop},
    {SIGHUP, "SIGHUP", "hangup", SignalUse::Stop},
    {SIGPIPE, "SIGPIPE", "broken pipe", SignalUse::BrokenPipe},
    {SIGALRM, "SIGALRM", "alarm clock", SignalUse::EndsRun},
    {SIGUSR1, "SIGUSR1", "user defined signal 1", SignalUse::EndsRun},
    {SIGUSR2, "SIGUSR2", "user defined signal 2", SignalUse::EndsRun},
    {SIGQUIT, "SIGQUIT", "quit", SignalUse::EndsRun},
    {SIGVTALRM, "SIGVTALRM", "virtual timer expired", SignalUse::EndsRun},
    {SIGPROF, "SIGPROF", "profiling timer expired", SignalUse::EndsRun},
    {SIGXCPU, "SIGXCPU", "CPU time limit exceeded", SignalUse::EndsRun},
    {SIGXFSZ, "SIGXFSZ", "file size limit exceeded", SignalUse::EndsRun},
#if defined(SIGIO)
    {SIGIO, "SIGIO", "I/O possible", SignalUse::EndsRun},
#endif
#if defined(SIGSTKFLT)
    {SIGSTKFLT, "SIGSTKFLT", "stack fault", SignalUse::EndsRun},
#endif
#if defined(SIGPWR)
    {SIGPWR, "SIGPWR", "power failure", SignalUse::EndsRun},
#endif
#if defined(SIGEMT)
    {SIGEMT, "SIGEMT", "EMT trap", SignalUse::EndsRun},
#endif
#if defined(SIGLOST)
    {SIGLOST, "SIGLOST", "resource lost", SignalUse::EndsRun},
#endif
    {SIGCHLD, "SIGCHLD", "child exited", SignalUse::Other},
    {SIGCONT, "SIGCONT", "continued", SignalUse::Other},
    {SIGTSTP, "SIGTSTP", "stopped", SignalUse::Other},
    {SIGTTIN, "SIGTTIN", "stopped (tty input)", SignalUse::Other},
    {SIGTTOU, "SIGTTOU", "stopped (tty output)", SignalUse::Other},
    {SIGURG, "SIGURG", "urgent I/O condition", SignalUse::Other},
    {SIGWINCH, "SIGWINCH", "window changed", SignalUse::Other},
    {SIGKILL, "SIGKILL", "killed", SignalUse::Other},
    {SIGSTOP, "SIGSTOP", "stopped (signal)", SignalUse::Other},
};

}  // namespace

// The span points into a constant array with static storage, so it stays valid for the whole run
// and nobody frees it. Its length depends on the system's headers: 28 rows are unconditional and
// up to 5 more are guarded. A row's position is not its signal number, so look a signal up by
// comparing the number: SIGSEGV sits at index 0 but is 11 on Linux.
std::span<const NamedSignal> signalTable() { return kSignals; }

}  // namespace sim
