#include <csignal>

#include "SignalTable.h"

namespace sim {

namespace {

// The signals of the C runtime. None is caught by the host but for what CrashReport.h catches:
// the faults are reported through the unhandled exception filter, SIGABRT by a handler.
constexpr NamedSignal kSignals[] = {
    {SIGSEGV, "SIGSEGV", "segmentation fault", SignalUse::Crash},
    {SIGILL, "SIGILL", "illegal instruction", SignalUse::Crash},
    {SIGFPE, "SIGFPE", "arithmetic error", SignalUse::Crash},
    {SIGABRT, "SIGABRT", "aborted", SignalUse::Crash},
    {SIGINT, "SIGINT", "interrupt", SignalUse::Other},
    {SIGTERM, "SIGTERM", "terminated", SignalUse::Other},
};

}  // namespace

std::span<const NamedSignal> signalTable() { return kSignals; }

}  // namespace sim
