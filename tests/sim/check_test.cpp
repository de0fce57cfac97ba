// --check as a whole: the check that meets a fault fails naming it while the others still run,
// the JSON report, the in-process mode.
#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <sstream>
#include <string>

#include "Checks.h"
#include "check/Report.h"

namespace {

// Gives back the whole report, so a test can search it, compare it and print it on failure. The
// verdict comes back through `passed`, which is overwritten whatever the caller set.
std::string checked(const std::string& plugin, const sim::CheckOptions& options, bool& passed) {
  std::ostringstream out;
  passed = sim::runChecks(plugin, options, out);
  return out.str();
}

// Sets only strictness and seed; a test that needs `only`, `json` or `inProcess` sets it on the
// result.
sim::CheckOptions withEffort(int strictness, std::uint64_t seed = 1) {
  sim::CheckOptions options;
  options.strictness = strictness;
  options.seed = seed;
  return options;
}

struct Fault {
  const char* plugin;
  const char* check;   // the check that must fail
  const char* reason;  // a pattern its reason must match
};

TEST(Check, FailsTheCheckThatMeetsAFaultNamingItAndStillRunsTheOthers) {
  // The reason is the host's message once it guards the call, the exception otherwise.
  const Fault faults[] = {
      {CHECK_THROW42, "commands", "42|std::exception|threw|fault"},
      {CHECK_THROWING_CALLBACK, "variables", "setting fault_level to .*fault_level refused"},
      {CHECK_UNBALANCED_UI, "ui-stacks",
       "drawSettings left 1 style variable pushed; drawWindow left 1 window open"},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.plugin);
    bool passed = true;
    const std::string out = checked(fault.plugin, withEffort(1), passed);
    EXPECT_FALSE(passed);
    // The dot matches no line end in this regex grammar, so the reason must stand on the failed
    // check's own line. The parentheses hold the alternatives of `reason` together: without them,
    // "threw" anywhere in the report would match.
    EXPECT_TRUE(std::regex_search(out, std::regex(std::string("check ") + fault.check +
                                                  ": FAILED: .*(" + fault.reason + ")")))
        << out;
    EXPECT_NE(out.find("check cycles: ok"), std::string::npos) << out;
    // The summary must start a line and count at least one failure: 1 or 10 matches, 0 does not.
    EXPECT_TRUE(std::regex_search(out, std::regex("\n[0-9]+ passed, [1-9][0-9]* failed \\(")))
        << out;
  }
}

TEST(Check, JsonReportHoldsThePluginSeedStrictnessEachCheckAndTheSummary) {
  bool passed = false;
  sim::CheckOptions options = withEffort(3, 7);
  // `load` is skipped once `record` fails, so these two checks give one failed, one skipped and
  // none passed.
  options.only = {"record", "load"};
  options.json = true;
  const std::string out = checked(PLUGIN_WRONG_REVISION, options, passed);
  EXPECT_FALSE(passed);
  for (const char* part :
       {"{\"plugin\": \"" PLUGIN_WRONG_REVISION "\", \"seed\": 7, \"strictness\": 3, \"checks\": [",
        "{\"name\": \"record\", \"status\": \"failed\", \"reason\": \"built for host revision",
        "{\"name\": \"load\", \"status\": \"skipped\", \"reason\": \"record failed\", \"ms\": 0}",
        "\"summary\": {\"passed\": 0, \"failed\": 1, \"skipped\": 1, \"ok\": false}}\n"}) {
    EXPECT_NE(out.find(part), std::string::npos) << part << "\n" << out;
  }
}

TEST(Check, JsonStringsEscapeQuotesBackslashesAndControlCharacters) {
  // The last case passes its length, 8, because a string built from the bare literal would end at
  // the NUL, after 3 characters.
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "\"plain\""},
      {"a \"b\" \\c", "\"a \\\"b\\\" \\\\c\""},
      {"line\nforged\ttab", "\"line\\nforged\\ttab\""},
      {std::string("nul\0esc\x1b", 8), "\"nul\\u0000esc\\u001b\""},
  };
  for (const auto& [text, json] : cases) EXPECT_EQ(sim::check::jsonString(text), json);
}

TEST(Check, InProcessRunGivesTheSameReportAsIsolatedOnes) {
  bool isolatedPassed = false;
  bool inProcessPassed = false;
  sim::CheckOptions options = withEffort(2, 3);
  const std::string isolated = checked(SCOREWARP_PLUGIN, options, isolatedPassed);
  // Nothing else changes between the runs, so both use seed 3 and strictness 2 and their whole
  // texts can be compared.
  options.inProcess = true;
  const std::string inProcess = checked(SCOREWARP_PLUGIN, options, inProcessPassed);
  EXPECT_TRUE(isolatedPassed) << isolated;
  EXPECT_TRUE(inProcessPassed) << inProcess;
  EXPECT_EQ(inProcess, isolated);
}

}  // namespace
