#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "base/SignalUse.h"

namespace {

// One namer for every message that names a signal: the crash report and a check's verdict say
// the same words whatever the C library's strsignal would, and the short name is the start of
// the long one.
TEST(SignalNames, EachSignalHasOneNameAndOneMeaningInTheHostsOwnWords) {
  const struct Case {
    int signal;
    const char* name;
    std::string described;
  } cases[] = {
    {SIGSEGV, "SIGSEGV", "SIGSEGV (segmentation fault)"},
    {SIGFPE, "SIGFPE", "SIGFPE (arithmetic error)"},
    {SIGABRT, "SIGABRT", "SIGABRT (aborted)"},
    {SIGINT, "SIGINT", "SIGINT (interrupt)"},
#if !defined(_WIN32)
    {SIGTRAP, "SIGTRAP", "SIGTRAP (trace/breakpoint trap)"},
    {SIGKILL, "SIGKILL", "SIGKILL (killed)"},
    {SIGHUP, "SIGHUP", "SIGHUP (hangup)"},
    {SIGRTMIN, "SIGRTMIN", "SIGRTMIN (real-time signal 0)"},
    {SIGRTMIN + 2, "SIGRTMIN+2", "SIGRTMIN+2 (real-time signal 2)"},
    {SIGRTMAX, "SIGRTMAX",
     std::string("SIGRTMAX (real-time signal ") + std::to_string(SIGRTMAX - SIGRTMIN) + ")"},
#endif
    {0, "signal 0", "signal 0 (unknown signal)"},
    {-7, "signal -7", "signal -7 (unknown signal)"},
    {1000, "signal 1000", "signal 1000 (unknown signal)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sim::signalName(c.signal), c.name);
    EXPECT_EQ(std::string(sim::describedSignal(c.signal).text), c.described);
  }
}

// The handlers of the crash report and of a check's process are installed for these, in this
// order; each is a crash signal the host keeps whatever the plug-in installs.
TEST(SignalNames, TheCrashSignalsAreTheOnesTheHostKeepsForCrashes) {
  std::string names;
  for (const int signal : sim::crashSignals()) {
    EXPECT_EQ(sim::signalUse(signal), sim::SignalUse::Crash) << signal;
    EXPECT_TRUE(sim::hostKeepsSignal(signal)) << signal;
    names += sim::signalName(signal) + " ";
  }
#if defined(_WIN32)
  EXPECT_EQ(names, "SIGSEGV SIGILL SIGFPE SIGABRT ");
#else
  EXPECT_EQ(names, "SIGSEGV SIGBUS SIGILL SIGFPE SIGTRAP SIGSYS SIGABRT ");
#endif
}

}  // namespace
