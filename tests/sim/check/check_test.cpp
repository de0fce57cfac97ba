// --check as a whole: the check that meets a fault fails naming it while the others still run,
// numbers read whatever the locale, threads of the plug-in, repeated runs, the in-process mode.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <locale>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "CheckList.h"
#include "CheckRun.h"
#include "Options.h"
#include "Report.h"
#include "check/Checks.h"
#include "core/Simulator.h"
#include "view/View.h"

namespace {

#ifndef _WIN32
// Points LOCPATH at the build's own locales while it lives, so that a locale the plug-in sets is
// there on any machine; and puts the C and C++ locales and the standard streams back to "C"
// when it ends, whatever a check run in this process set.
class TestLocales {
 public:
  TestLocales() { setenv("LOCPATH", SCOREWARP_TEST_LOCALES, 1); }
  ~TestLocales() {
    unsetenv("LOCPATH");
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
    for (std::ostream* stream : {&std::cout, &std::cerr, &std::clog}) {
      stream->imbue(std::locale::classic());
    }
  }
  TestLocales(const TestLocales&) = delete;
  TestLocales& operator=(const TestLocales&) = delete;

  static bool haveCommaLocale() {
    return std::filesystem::exists(SCOREWARP_TEST_LOCALES "/de_DE.UTF-8/LC_NUMERIC");
  }
};
#endif

// Runs `variables` (after `load`) on the hostile plug-in with `faults`; its line in the report.
std::string variablesCheck(const char* faults, bool inProcess) {
  const Hostile hostile(faults);
  sim::CheckOptions options = withEffort(1);
  options.only = {"variables"};
  options.inProcess = inProcess;
  bool passed = false;
  const std::string out = checked(HOSTILE_PLUGIN, options, passed);
  EXPECT_TRUE(passed) << out;
  return out;
}

struct Fault {
  const char* plugin;
  const char* check;   // the check that must fail
  // May hold alternatives separated by `|`; the test wraps it in parentheses before use.
  const char* reason;  // a pattern its reason must match
};

TEST(Check, FailsTheCheckThatMeetsAFaultNamingItAndStillRunsTheOthers) {
  // The reason is the host's message once it guards the call, the exception otherwise.
  const Fault faults[] = {
      {CHECK_THROW42, "commands", "42|std::exception|threw|fault"},
      {CHECK_THROWING_CALLBACK, "variables", "setting fault_level to .*fault_level refused"},
      // The host calls a plug-in no more in a frame after a failure: the window's fault is
      // not reached behind the panel's.
      {CHECK_UNBALANCED_UI, "ui-stacks", "plug-in drawSettings left 1 style variable pushed\n"},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.plugin);
    bool passed = true;
    const std::string out = checked(fault.plugin, withEffort(1), passed);
    EXPECT_FALSE(passed);
    EXPECT_TRUE(std::regex_search(out, std::regex(std::string("check ") + fault.check +
                                                  ": FAILED: .*(" + fault.reason + ")")))
        << out;
    EXPECT_NE(out.find("check cycles: ok"), std::string::npos) << out;
    EXPECT_TRUE(std::regex_search(out, std::regex("\n[0-9]+ passed, [1-9][0-9]* failed \\(")))
        << out;
  }
}

// ui-stacks judges the frame the host draws: a fault in a draw call, the window's among them,
// fails it with the words the host's own frame prints for that fault.
TEST(Check, UiStacksNamesADrawFaultAsTheHostsFramePrintsIt) {
  for (const char* fault : {"group@drawSettings", "throwpush@drawWindow", "tabbar@drawWindow",
                            "stylealpha@drawWindow"}) {
    SCOPED_TRACE(fault);
    const Hostile hostile(fault);
    std::ostringstream out;
    std::ostringstream err;
    {
      sim::Simulator simulator(out, err, {});
      simulator.load(HOSTILE_PLUGIN);
      simulator.frames().toggleWindow(*simulator.firstLibrary()->window());
      simulator.drawFrames(1);
    }
    const std::string printed = err.str().substr(0, err.str().find('\n'));
    ASSERT_TRUE(printed.starts_with("scorewarp-sim: plug-in ")) << err.str();
    sim::CheckOptions options = withEffort(1);
    options.only = {"ui-stacks"};
    bool passed = true;
    const std::string report = checked(HOSTILE_PLUGIN, options, passed);
    EXPECT_FALSE(passed);
    EXPECT_EQ(report.substr(0, report.find('\n')),
              "check ui-stacks: FAILED: " + printed.substr(std::string("scorewarp-sim: ").size()));
  }
}

// A value equal to a bound is inside it as the console holds it, for bounds a float holds only
// approximately: 0.7 in [0, 0.7], 0.1 in [0.1, 0.3], 0.3 in [0.1, 0.3].
TEST(Check, VariablesAtBoundsAFloatHoldsOnlyApproximatelyAreWithinThem) {
  for (const bool inProcess : {false, true}) {
    SCOPED_TRACE(inProcess ? "in process" : "isolated");
    const std::string out = variablesCheck("decimal_bounds@onLoad", inProcess);
    EXPECT_NE(out.find("check variables: ok ("), std::string::npos) << out;
  }
}

#ifndef _WIN32
// No number the host or its checks read or write depends on the locale the plug-in sets: the C
// locale, its numbers alone, the global C++ locale or the standard streams' locale.
TEST(Check, VariablesPassWhateverCommaDecimalLocaleThePluginSets) {
  if (!TestLocales::haveCommaLocale()) {
    GTEST_SKIP() << "no de_DE.UTF-8 in " SCOREWARP_TEST_LOCALES
                    " (localedef and Debian's locales make it)";
  }
  const TestLocales locales;
  const char* const setters[] = {"comma_locale@onLoad", "comma_numeric@onLoad",
                                 "comma_global@onLoad", "comma_streams@onLoad"};
  for (const char* setter : setters) {
    for (const bool inProcess : {false, true}) {
      SCOPED_TRACE(std::string(setter) + (inProcess ? ", in process" : ", isolated"));
      const std::string faults = std::string(setter) + ",decimal_bounds@onLoad";
      const std::string out = variablesCheck(faults.c_str(), inProcess);
      EXPECT_TRUE(std::regex_search(out, std::regex("check variables: ok \\([0-9]+ value"))) << out;
      EXPECT_NE(out.find(" passed, 0 failed (strictness 1, seed 1)\n"), std::string::npos) << out;
    }
  }
}
#endif

TEST(Check, FailsTheCheckDuringWhichAThreadOfThePluginsCalledTheHost) {
  struct ThreadFault {
    const char* hostile;  // the hostile plug-in's faults
    const char* check;    // the check that must fail
    const char* reason;   // a pattern its reason must match
  };
  const ThreadFault cases[] = {
      {"threadlog@command", "commands",
       "the plug-in called CVarManagerWrapper::log from thread [0-9]+.*, not the host's thread: "
       "refused"},
      {"threadcalls@onLoad", "load", "CVarManagerWrapper::log 2 times from thread [0-9]+"},
  };
  for (const ThreadFault& fault : cases) {
    SCOPED_TRACE(fault.hostile);
    const Hostile faults(fault.hostile);
    sim::CheckOptions options = withEffort(1);
    options.only = {fault.check};
    bool passed = true;
    const std::string out = checked(HOSTILE_PLUGIN, options, passed);
    EXPECT_FALSE(passed);
    EXPECT_TRUE(std::regex_search(
        out, std::regex(std::string("check ") + fault.check + ": FAILED: .*" + fault.reason)))
        << out;
  }
}

// What the command line attaches (the view, whose commands are lines the checks run) reaches
// every host a check loads the plug-in into, before the plug-in loads.
TEST(Check, EachHostACheckLoadsIntoIsGivenWhatTheCommandLineAttaches) {
  sim::CheckOptions options = withEffort(1);
  options.inProcess = true;  // the hosts are made in this process, where they can be counted
  options.only = {"load", "console-lines"};
  int hosts = 0;
  int loadedBefore = 0;
  // Replaces the attachment made by withEffort, so the view is absent from these hosts. The
  // counters are captured by reference and must outlive the run.
  options.attach = [&](sim::Simulator& simulator) {
    ++hosts;
    if (simulator.loaded()) ++loadedBefore;
  };
  bool passed = false;
  const std::string out = checked(SCOREWARP_PLUGIN, options, passed);
  EXPECT_TRUE(passed) << out;
  EXPECT_EQ(hosts, 2) << "one host for each of the two checks";
  EXPECT_EQ(loadedBefore, 0) << "a host was given its attachment after the plug-in loaded";
}

TEST(Check, InProcessRunGivesTheSameReportAsIsolatedOnes) {
  bool isolatedPassed = false;
  bool inProcessPassed = false;
  sim::CheckOptions options = withEffort(2, 3);
  const std::string isolated = checked(SCOREWARP_PLUGIN, options, isolatedPassed);
  options.inProcess = true;
  const std::string inProcess = checked(SCOREWARP_PLUGIN, options, inProcessPassed);
  // Checked apart from the comparison, since two runs that failed in the same way would also give
  // equal reports.
  EXPECT_TRUE(isolatedPassed) << isolated;
  EXPECT_TRUE(inProcessPassed) << inProcess;
  // Compares every character, so the plain report must hold nothing that varies between runs of
  // equal seed and strictness, such as elapsed times.
  EXPECT_EQ(inProcess, isolated);
}

// Each pass of a repeated run names its seed, a failed check the line that runs it alone with
// that seed, and the summary every seed.
TEST(Check, RepeatedRunsCountTheSeedUpAndEachFailureSaysHowToRepeatIt) {
  for (const bool randomise : {false, true}) {
    SCOPED_TRACE(randomise ? "randomised" : "in order");
    sim::CheckOptions options = withEffort(1, 4);
    options.only = {"commands"};
    options.repeat = 2;
    options.randomise = randomise;
    bool passed = true;
    const std::string out = checked(CHECK_THROW42, options, passed);
    EXPECT_FALSE(passed);
    for (const char* seed : {"4", "5"}) {
      EXPECT_TRUE(std::regex_search(
          out,
          std::regex(std::string("check commands \\[seed ") + seed +
                     "\\]: FAILED: .*\n  repeat: scorewarp-sim --check --only=commands --seed=" +
                     seed + " --strictness=1 " CHECK_THROW42 "\n")))
          << out;
    }
    EXPECT_TRUE(out.ends_with(std::string("0 passed, 2 failed (strictness 1, seeds 4 to 5") +
                              (randomise ? ", in random order)\n" : ")\n")))
        << out;
  }
}

// --list says of each check at which strictness it runs, and what grows with it there.
TEST(Check, ListSaysWhatGrowsWithTheStrictness) {
  std::ostringstream out;
  sim::listChecks(out, {"opens", "ui-input"});
  EXPECT_EQ(out.str(),
            "opens            the file opens as a library, its dependencies found\n"
            "                 runs at strictness 1-10, the same work at each\n"
            "ui-input         random clicks, selector picks and frames; the keys the variables "
            "name stay bound\n"
            "                 runs at strictness 1-10; at N, 30N random steps (its time limit "
            "doubled at 6-10)\n");
}

}  // namespace
