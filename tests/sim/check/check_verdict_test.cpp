// A check's verdict and the processes of a check, against the hostile plug-in run as a user runs
// it (SimRun.h): bytes the plug-in writes to every descriptor it has, helpers it forks, and
// daemons that leave the check's process group and session.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "SimRun.h"

namespace {

using sim_run::leftovers;
using sim_run::markedProcesses;
using sim_run::runSim;
using sim_run::SimRun;

constexpr const char* kStray = "check load: FAILED: the plug-in wrote to the check's channel\n";

TEST(CheckVerdict, BytesThePluginWritesToTheChecksChannelFailTheCheckWhateverElseItDid) {
  const struct Case {
    const char* hostile;
    const char* out;
  } cases[] = {
      // Stray bytes that begin as a passed verdict would, before a failure of the plug-in's.
      {"scribble@onLoad,throw@onLoad", kStray},
      // Stray bytes, and a check that would have passed.
      {"scribble@onLoad", kStray},
      // Stray bytes while the library is opened, before any plug-in call.
      {"scribble@constructor", kStray},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hostile);
    const SimRun run =
        runSim({"--check", "--only=load", "--strictness=1", HOSTILE_PLUGIN}, c.hostile);
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    // Nothing the plug-in wrote reaches the report.
    EXPECT_EQ(run.out, std::string(c.out) +
                           "  repeat: scorewarp-sim --check --only=load --seed=1 --strictness=1 "
                           "" HOSTILE_PLUGIN "\n0 passed, 1 failed (strictness 1, seed 1)\n");
  }
}

TEST(CheckVerdict, AJsonReportOfAChannelWrittenToHasTheCheckFailedAndTheRunNotOk) {
  const SimRun run =
      runSim({"--check", "--json", "--only=load", HOSTILE_PLUGIN}, "scribble@onLoad,throw@onLoad");
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  EXPECT_NE(run.out.find(R"("name": "load", "status": "failed", )"
                         R"("reason": "the plug-in wrote to the check's channel")"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find(R"("ok": false)"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("\nok"), std::string::npos) << "stray bytes reached the report";
}

TEST(CheckVerdict, AHelperTheCheckForksEndsAsItAsksWithoutSpeakingForTheCheck) {
  for (const char* hostile : {"forkexit@onLoad", "forkquit@onLoad", "forkabort@onLoad"}) {
    SCOPED_TRACE(hostile);
    // In a check's process, and in the run's own, where the helper is a copy of the report's.
    for (bool inProcess : {false, true}) {
      SCOPED_TRACE(inProcess ? "in-process" : "in a check's process");
      std::vector<std::string> args = {"--check", "--only=load", HOSTILE_PLUGIN};
      if (inProcess) args.emplace_back("--in-process");
      const SimRun run = runSim(args, hostile);
      EXPECT_EQ(run.status, 0) << run.out << run.err;
      EXPECT_EQ(run.out, "check load: ok\n1 passed, 0 failed (strictness 5, seed 1)\n");
      EXPECT_EQ(run.err.find("the plug-in called"), std::string::npos) << run.err;
    }
  }
}

TEST(CheckVerdict, ADaemonThePluginStartsInACheckEndsWithIt) {
  const struct Case {
    const char* hostile;
    const char* only;
    const char* out;
  } cases[] = {
      {"daemon@command", "commands", "check commands: ok\n1 passed, 0 failed"},
      {"daemon@constructor", "opens", "check opens: ok\n1 passed, 0 failed"},
      {"daemon@onLoad,throw@onLoad", "load", "check load: FAILED: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hostile);
    const SimRun run =
        runSim({"--check", std::string("--only=") + c.only, HOSTILE_PLUGIN}, c.hostile);
    ASSERT_NE(run.status, -1) << "the run hung:\n" << run.out;
    EXPECT_TRUE(run.out.starts_with(c.out)) << run.out << run.err;
    EXPECT_EQ(leftovers(), std::vector<std::string>{}) << "the daemon lives on";
  }
}

TEST(CheckVerdict, AStopSignalToTheRunEndsADaemonTheRunningCheckStarted) {
  // The run, its check's process and the daemon, once it is there: three marked processes.
  const auto stopOnceTheDaemonRuns = [](pid_t run) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (markedProcesses().size() < 3 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(run, SIGTERM);
  };
  const SimRun run = runSim({"--check", "--only=commands", "--timeout-ms=60000", HOSTILE_PLUGIN},
                            "daemon@command,hang@command", stopOnceTheDaemonRuns);
  EXPECT_EQ(run.signal, SIGTERM) << run.out << run.err;
  EXPECT_EQ(leftovers(), std::vector<std::string>{}) << "the daemon lives on";
}

}  // namespace
