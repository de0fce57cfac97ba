// scorewarp-sim run as a child process whose plug-in raises signals and changes what they do:
// a signal whose default would end the process stops the run with its name, and a change to a
// signal the host handles is kept aside with a warning.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ChildProcess.h"

namespace {

namespace fs = std::filesystem;

struct SimRun {
  bool exited = false;  // false: a signal ended the program
  int status = -1;      // its exit status, or the signal
  std::string out;
  std::string err;
};

std::string contents(const fs::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// scorewarp-sim with the hostile plug-in doing `hostile`, running `-c` for each line.
SimRun runSim(const std::string& hostile, const std::vector<std::string>& lines) {
  std::string folder = (fs::path(testing::TempDir()) / "scorewarp-signals-XXXXXX").string();
  const fs::path dir = mkdtemp(folder.data());
  std::vector<std::string> words = {SCOREWARP_SIM};
  for (const std::string& line : lines) words.insert(words.end(), {"-c", line});
  words.push_back(HOSTILE_PLUGIN);
  const int in = open("/dev/null", O_RDONLY);
  const int out = open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int err = open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  SimRun run;
  if (in >= 0 && out >= 0 && err >= 0) {
    const testsupport::ChildEnd end = testsupport::waitChild(
        testsupport::startChild({words, {{"HOSTILE", hostile}}, in, out, err}));
    run.exited = end.exited;
    run.status = end.exited ? end.status : end.signal;
  } else {
    ADD_FAILURE() << "cannot open the run's streams in " << dir;
  }
  for (int fd : {in, out, err}) {
    if (fd >= 0) close(fd);
  }
  run.out = contents(dir / "out");
  run.err = contents(dir / "err");
  fs::remove_all(dir);
  return run;
}

std::string number(int signal) { return std::to_string(signal); }

TEST(SignalProcess, ASignalWhoseDefaultEndsTheProcessStopsTheRunAsSigtermDoes) {
  const struct Case {
    int signal;
    std::string name;
    const char* where;  // the plug-in code that raises it
  } cases[] = {
      {SIGUSR1, "SIGUSR1", "command"},        {SIGUSR2, "SIGUSR2", "command"},
      {SIGQUIT, "SIGQUIT", "command"},        {SIGVTALRM, "SIGVTALRM", "command"},
      {SIGPROF, "SIGPROF", "command"},        {SIGXCPU, "SIGXCPU", "command"},
      {SIGXFSZ, "SIGXFSZ", "command"},        {SIGIO, "SIGIO", "command"},
      {SIGSTKFLT, "SIGSTKFLT", "command"},    {SIGPWR, "SIGPWR", "command"},
      {SIGRTMIN, "SIGRTMIN", "command"},      {SIGRTMIN + 1, "SIGRTMIN+1", "command"},
      {SIGRTMAX, "SIGRTMAX", "command"},      {SIGUSR1, "SIGUSR1", "thread"},
      {SIGRTMIN + 2, "SIGRTMIN+2", "thread"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + "@" + c.where);
    const SimRun run = runSim("raise_" + number(c.signal) + "@" + c.where,
                              {"hostile", "hostile_wait", "echo never"});
    EXPECT_TRUE(run.exited) << "ended by signal " << run.status;
    EXPECT_EQ(run.status, 128 + c.signal) << run.err;
    EXPECT_NE(run.err.find("scorewarp-sim: stopped by " + c.name + "\n"), std::string::npos)
        << run.err;
    EXPECT_EQ(run.out.find("never"), std::string::npos) << run.out;
  }
}

// Each of the C library's ways to give a signal a handler or the default.
const char* const kFunctions[] = {"signal",     "sigaction",   "sigset",
                                  "bsd_signal", "sysv_signal", "ssignal"};

TEST(SignalProcess, AHandlerOfThePluginsForAStopSignalIsKeptAsideAndTheSignalStillStops) {
  for (const char* function : kFunctions) {
    for (const auto& [signal, name] :
         {std::pair{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}}) {
      SCOPED_TRACE(std::string(function) + " " + name);
      const std::string fault = std::string("own_") + function + "_" + number(signal);
      const SimRun run = runSim(fault + "@command,raise_" + number(signal) + "@command",
                                {"hostile", "echo never"});
      EXPECT_TRUE(run.exited && run.status == 128 + signal) << run.status << "\n" << run.err;
      EXPECT_NE(run.err.find(std::string("scorewarp-sim: warning: -c: the plug-in called ") +
                             function + "(" + name +
                             ", ...) in command hostile: the host keeps its own handling of " +
                             name + "\n"),
                std::string::npos)
          << run.err;
      EXPECT_EQ(run.err.find("hostile: handler of signal"), std::string::npos) << run.err;
    }
  }
}

TEST(SignalProcess, ThePluginsHandlerForASignalTheHostDoesNotKeepIsItsAndItsDefaultStopsTheRun) {
  const struct Case {
    const char* hostile;
    int status;
    const char* err;  // on standard error
    bool ranOn;       // the line after the plug-in's ran
  } cases[] = {
      {"own_signal_10@command,raise_10@command", 0, "hostile: handler of signal 10 ran\n", true},
      {"own_sigaction_14@command,raise_14@command", 0, "hostile: handler of signal 14 ran\n", true},
      // The default given back is the host's stop, whichever function gives it.
      {"own_signal_14@command,sigdfl_signal_14@command,raise_14@command", 142,
       "scorewarp-sim: stopped by SIGALRM\n", false},
      {"own_sigaction_12@command,sigdfl_sigaction_12@command,raise_12@command", 140,
       "scorewarp-sim: stopped by SIGUSR2\n", false},
      {"sigdfl_sysv_signal_10@command,raise_10@command", 138, "scorewarp-sim: stopped by SIGUSR1\n",
       false},
      {"sigdfl_sigset_10@command,raise_10@command", 138, "scorewarp-sim: stopped by SIGUSR1\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hostile);
    const SimRun run = runSim(c.hostile, {"hostile", "hostile_wait", "echo after"});
    EXPECT_TRUE(run.exited && run.status == c.status) << run.status << "\n" << run.err;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("sim: after") != std::string::npos, c.ranOn) << run.out;
    EXPECT_EQ(run.err.find("warning"), std::string::npos) << run.err;
  }
}

// What the plug-in asks about a signal is what it set, kept aside or not; the host's stop is
// answered as the default it stands for.
TEST(SignalProcess, AQueryOfThePluginsAnswersWhatItSet) {
  const struct Case {
    const char* hostile;
    const char* err;
  } cases[] = {
      {"query_15@command", "hostile: signal 15 is SIG_DFL\n"},
      {"own_sigaction_15@command,query_15@command", "hostile: signal 15 is its own\n"},
      {"sigign_13@command,query_13@command", "hostile: signal 13 is SIG_IGN\n"},
      {"query_14@command", "hostile: signal 14 is SIG_DFL\n"},
      {"own_signal_14@command,query_14@command", "hostile: signal 14 is its own\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hostile);
    const SimRun run = runSim(c.hostile, {"hostile"});
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
  }
}

TEST(SignalProcess, IgnoringSigpipeIsKeptAsideWithAWarning) {
  const SimRun run = runSim("sigign_13@command", {"hostile", "echo after"});
  EXPECT_TRUE(run.exited && run.status == 0) << run.status << "\n" << run.err;
  EXPECT_NE(run.err.find("scorewarp-sim: warning: -c: the plug-in called sigignore(SIGPIPE) in "
                         "command hostile: the host keeps its own handling of SIGPIPE\n"),
            std::string::npos)
      << run.err;
}

// A crash after the plug-in gave the crash signal its default back: under the sanitizers their
// own handlers report it, not the host's.
TEST(SignalProcess, ACrashAfterThePluginResetItsSignalIsStillReported) {
  if (SCOREWARP_SANITIZED) GTEST_SKIP() << "the sanitizers report the crash";
  for (const char* function : kFunctions) {
    for (const auto& [signal, fault, name] : {std::tuple{SIGSEGV, "segv", "SIGSEGV"},
                                              {SIGTRAP, "trap", "SIGTRAP"},
                                              {SIGABRT, "abort", "SIGABRT"}}) {
      SCOPED_TRACE(std::string(function) + " " + name);
      const SimRun run = runSim(std::string("sigdfl_") + function + "_" + number(signal) +
                                    "@command," + fault + "@command",
                                {"hostile"});
      EXPECT_TRUE(run.exited && run.status == 3) << run.status << "\n" << run.err;
      EXPECT_NE(run.err.find(std::string("-c: the plug-in crashed in command hostile: ") + name),
                std::string::npos)
          << run.err;
    }
  }
}

// A mask the plug-in's code would block a signal the host keeps with is applied without it,
// through each of the C library's ways to block one (a handler's own mask too), on the main
// thread and on a thread of the plug-in's: a stop signal still stops the run, a crash is still
// reported.
TEST(SignalProcess, AMaskBlockingASignalTheHostKeepsIsAppliedWithoutIt) {
  const std::string some = "the host keeps its own handling of ";
  const std::string one = ": it stays unblocked\n";
  const struct Case {
    std::string hostile;
    int status;
    std::string stopped;  // on standard error
    std::string warning;  // after "the plug-in called "
    bool crash;           // a crash, which the sanitizers report themselves
  } cases[] = {
      {"block_pthread_sigmask_15@command", 143, "stopped by SIGTERM",
       "pthread_sigmask(SIG_BLOCK, ...) in command hostile: " + some + "SIGTERM" + one, false},
      {"block_sigprocmask_2@command", 130, "stopped by SIGINT",
       "sigprocmask(SIG_BLOCK, ...) in command hostile: " + some + "SIGINT" + one, false},
      {"block_setmask_1@command", 129, "stopped by SIGHUP",
       "sigprocmask(SIG_SETMASK, ...) in command hostile: " + some + "SIGHUP" + one, false},
      {"block_sighold_15@command", 143, "stopped by SIGTERM",
       "sighold(SIGTERM) in command hostile: " + some + "SIGTERM" + one, false},
      {"block_sigset_2@command", 130, "stopped by SIGINT",
       "sigset(SIGINT, SIG_HOLD) in command hostile: " + some + "SIGINT" + one, false},
      {"block_sigblock_15@command", 143, "stopped by SIGTERM",
       "sigblock(...) in command hostile: " + some + "SIGTERM" + one, false},
      {"block_sigsetmask_1@command", 129, "stopped by SIGHUP",
       "sigsetmask(...) in command hostile: " + some + "SIGHUP" + one, false},
      {"block_fill_15@command", 143, "stopped by SIGTERM",
       "pthread_sigmask(SIG_BLOCK, ...) in command hostile: " + some +
           "SIGHUP, SIGINT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGPIPE, SIGTERM "
           "and SIGSYS: they stay unblocked\n",
       false},
      {"block_pthread_sigmask_15@thread", 143, "stopped by SIGTERM",
       "pthread_sigmask(SIG_BLOCK, ...) on a thread it started: " + some + "SIGTERM" + one, false},
      {"block_pthread_attr_setsigmask_np_15@command", 143, "stopped by SIGTERM",
       "pthread_attr_setsigmask_np(...) in command hostile: " + some + "SIGTERM" + one, false},
      {"block_pthread_sigmask_11@command", 3, "the plug-in crashed in command hostile: SIGSEGV",
       "pthread_sigmask(SIG_BLOCK, ...) in command hostile: " + some + "SIGSEGV" + one, true},
      {"block_sighold_5@command", 3, "the plug-in crashed in command hostile: SIGTRAP",
       "sighold(SIGTRAP) in command hostile: " + some + "SIGTRAP" + one, true},
      {"block_sigblock_11@thread", 3, "the plug-in crashed on a thread it started: SIGSEGV",
       "sigblock(...) on a thread it started: " + some + "SIGSEGV" + one, true},
      {"crashhandler_10@command,raise_10@command", 3,
       "the plug-in crashed in command hostile: SIGSEGV",
       "sigaction(SIGUSR1, ...) in command hostile: " + some +
           "SIGHUP, SIGINT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGPIPE, SIGTERM "
           "and SIGSYS: they stay unblocked\n",
       true},
      {"block_pthread_attr_setsigmask_np_11@command", 3,
       "the plug-in crashed on a thread it started: SIGSEGV",
       "pthread_attr_setsigmask_np(...) in command hostile: " + some + "SIGSEGV" + one, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hostile);
    if (c.crash && SCOREWARP_SANITIZED) continue;
    const SimRun run = runSim(c.hostile, {"hostile", "hostile_wait", "echo never"});
    EXPECT_TRUE(run.exited && run.status == c.status) << run.status << "\n" << run.err;
    EXPECT_NE(run.err.find(c.stopped), std::string::npos) << run.err;
    // A thread of the plug-in's runs no line of the host's.
    const std::string line = c.hostile.ends_with("@thread") ? "" : "-c: ";
    EXPECT_NE(run.err.find("scorewarp-sim: warning: " + line + "the plug-in called " + c.warning),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out.find("never"), std::string::npos) << run.out;
  }
}

// Any other signal is the plug-in's to block, and what it asks of the mask is the real mask:
// without the signals the host keeps.
TEST(SignalProcess, ThePluginBlocksOtherSignalsForItselfAndAQueryAnswersTheRealMask) {
  const struct Case {
    const char* hostile;
    const char* err;  // on standard error
    bool warned;
  } cases[] = {
      {"block_pthread_sigmask_10@command,blocked_10@command", "hostile: signal 10 is blocked\n",
       false},
      {"block_sigblock_14@command,blocked_14@command", "hostile: signal 14 is blocked\n", false},
      {"block_fill_12@command,blocked_12@command", "hostile: signal 12 is blocked\n", true},
      {"block_pthread_sigmask_10@thread", "", false},
      {"block_pthread_attr_setsigmask_np_10@command", "hostile: signal 10 is blocked\n", false},
      {"mask_pthread_sigmask_15@command,blocked_15@command", "hostile: signal 15 is unblocked\n",
       true},
      {"mask_sigsetmask_11@command,blocked_11@command", "hostile: signal 11 is unblocked\n", true},
      {"mask_pthread_attr_setsigmask_np_15@command", "hostile: signal 15 is unblocked\n", true},
      // A handler sigset gives a signal no longer holds it, as the C library's does.
      {"mask_sighold_10@command,own_sigset_10@command,blocked_10@command",
       "hostile: signal 10 is unblocked\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hostile);
    const SimRun run = runSim(c.hostile, {"hostile", "hostile_wait", "echo after"});
    EXPECT_TRUE(run.exited && run.status == 0) << run.status << "\n" << run.err;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("sim: after"), std::string::npos) << run.out;
    EXPECT_EQ(run.err.find("warning") != std::string::npos, c.warned) << run.err;
  }
}

}  // namespace
