// --check's report: the JSON report and its strings, the globs and options that name checks,
// and no text of the plug-in's printing a line of the report.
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

TEST(Check, JsonReportHoldsItsFormatTheVersionThePluginSeedStrictnessEachCheckAndTheSummary) {
  bool passed = false;
  // Strictness 3 and seed 7, the values the report's head must repeat.
  sim::CheckOptions options = withEffort(3, 7);
  // The three checks show one status each: "opens" passes, "record" fails, and "load" is skipped
  // because of that failure.
  options.only = {"opens", "record", "load"};
  options.json = true;
  const std::string out = checked(PLUGIN_WRONG_REVISION, options, passed);
  EXPECT_FALSE(passed);
  // The parts stop before what varies: the time of a check that ran is left out, while a skipped
  // one has 0 ms.
  for (const char* part :
       {"{\"format\": 2, \"tool\": \"scorewarp-sim\", \"version\": \"" SCOREWARP_VERSION
        "\", \"plugin\": \"" PLUGIN_WRONG_REVISION
        "\", \"seed\": 7, \"strictness\": 3, \"checks\": [",
        "{\"name\": \"opens\", \"status\": \"ok\", \"note\": \"\", \"ms\": ",
        "{\"name\": \"record\", \"status\": \"failed\", \"reason\": \"built for host revision",
        "{\"name\": \"load\", \"status\": \"skipped\", \"reason\": \"record failed\", \"ms\": 0}",
        "\"summary\": {\"passed\": 1, \"failed\": 1, \"skipped\": 1, \"ok\": false}}\n"}) {
    EXPECT_NE(out.find(part), std::string::npos) << part << "\n" << out;
  }
}

TEST(Check, JsonStringsEscapeQuotesBackslashesAndControlCharacters) {
  // The last text is built with its length, 8, because it holds a NUL byte; without it the string
  // would end after "nul".
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "\"plain\""},
      {"a \"b\" \\c", "\"a \\\"b\\\" \\\\c\""},
      {"line\nforged\ttab", "\"line\\nforged\\ttab\""},
      {std::string("nul\0esc\x1b", 8), "\"nul\\u0000esc\\u001b\""},
  };
  for (const auto& [text, json] : cases) EXPECT_EQ(sim::check::jsonString(text), json);
}

TEST(Check, JsonStringsAreUtf8WhateverBytesTheTextHolds) {
  // Well-formed characters pass as they are; a byte that is no part of one becomes the
  // character of its value.
  const std::pair<std::string, std::string> cases[] = {
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xae",
       "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xae\""},
      {"bytes \xff\xfe\xc3( end", "\"bytes \\u00ff\\u00fe\\u00c3( end\""},
      {"\xc0\xaf overlong", "\"\\u00c0\\u00af overlong\""},
      {"\xed\xa0\x80 surrogate", "\"\\u00ed\\u00a0\\u0080 surrogate\""},
      {"\xf4\x90\x80\x80 past U+10FFFF", "\"\\u00f4\\u0090\\u0080\\u0080 past U+10FFFF\""},
      {"cut \xe2\x82", "\"cut \\u00e2\\u0082\""},
      {"\x80 lone continuation", "\"\\u0080 lone continuation\""},
  };
  for (const auto& [text, json] : cases) EXPECT_EQ(sim::check::jsonString(text), json) << text;
}

TEST(Check, GlobsMatchAsTheShellsDo) {
  // A star may stand for nothing, as in "ui-*" against "ui-", while a question mark needs exactly
  // one character, so "*?" refuses the empty name. "*s*s*s" fails on "ui-stacks" because the name
  // has only two of the letter.
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"ui-*", "ui-stacks", true},
      {"ui-*", "ui-", true},
      {"ui-*", "u", false},
      {"?eload", "reload", true},
      {"?eload", "eload", false},
      {"*", "", true},
      {"", "", true},
      {"", "load", false},
      {"load", "load", true},
      {"load", "loads", false},
      {"*s", "commands", true},
      {"*s*s", "ui-stacks", true},
      {"*s*s*s", "ui-stacks", false},
      {"c*-*s", "console-lines", true},
      {"c*n*s", "cycles", false},
      {"**o*", "opens", true},
      {"*?", "", false},
      {"?*?", "ab", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sim::check::globMatches(c.pattern, c.name), c.matches)
        << c.pattern << " against " << c.name;
  }
  // As many stars as a user may type: matched at once, not by trying every split.
  const std::string stars(100, '*');
  EXPECT_TRUE(sim::check::globMatches(stars + "s", "console-lines"));
  // The mismatch is the hard case: a matcher that backtracks can stop at its first success, but
  // has to go through all splits before it may say no.
  EXPECT_FALSE(sim::check::globMatches(stars + "z", "console-lines"));
}

TEST(Check, OptionsThatNameNoCheckAreRefusedWithTheirTextEscaped) {
  // Each message is compared whole. Control characters from the command line must come back as
  // visible escapes, so that an argument cannot break the line or send the terminal a control
  // sequence.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--check", "--only="},
       "invalid argument '' for '--only': a comma-separated list of check names or globs, with "
       "no empty one, is expected"},
      {{"--check", "--only=record,,load"},
       "invalid argument 'record,,load' for '--only': a comma-separated list of check names or "
       "globs, with no empty one, is expected"},
      {{"--check", "--seed=1\x1b[2J"},
       "invalid argument '1\\x1b[2J' for '--seed': a whole number from 0 to "
       "18446744073709551615 is expected"},
      {{"--a\nb"}, "unrecognized option '--a\\nb'"},
      {{"-\x01"}, "invalid option -- '\\x01'"},
      {{"--check", "a.so", "b\r.so"},
       "--check validates one PLUGIN alone: extra operand 'b\\r.so'"},
  };
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(testing::PrintToString(args));
    try {
      sim::parseCommandLine(args);
      // Reached only if the parser did not throw, which would otherwise let the case pass
      // unnoticed.
      ADD_FAILURE() << "accepted";
    } catch (const sim::OptionError& e) {
      EXPECT_EQ(e.what(), message);
    }
  }
  sim::CheckOptions options;
  // Set directly, without the parser, to reach the refusal that runChecks makes when a name
  // matches no check.
  options.only = {"a\nb"};
  std::ostringstream out;
  try {
    sim::runChecks(SCOREWARP_PLUGIN, options, out);
    ADD_FAILURE() << "a name that matches no check accepted";
  } catch (const sim::Error& e) {
    // The line break appears as a backslash and an n, so the message stays on one line.
    EXPECT_STREQ(e.what(), "no check matches \"a\\nb\" (--list names them)");
  }
}

TEST(Check, NoTextOfThePluginsCanPrintALineOfTheReport) {
  // Each fault puts a line break and a forged check line into a text the report quotes.
  const std::pair<const char*, const char*> cases[] = {
      {"forge@command", "commands"},        {"forge@getPlugin", "single-instance"},
      {"forge@settingsName", "interfaces"}, {"forge@drawSettings", "ui-stacks"},
      {"forge@deleteMe", "unload"},         {"forge@onUnload", "unload"},
  };
  for (const auto& [hostile, check] : cases) {
    SCOPED_TRACE(hostile);
    // Named, so that it lives until the end of the iteration; a temporary would be gone before the
    // checks run.
    const Hostile faults(hostile);
    sim::CheckOptions options = withEffort(1);
    options.only = {check};
    // Starts as true, so the expectation below holds only if checked() really set it to false.
    bool passed = true;
    const std::string out = checked(HOSTILE_PLUGIN, options, passed);
    EXPECT_FALSE(passed);
    EXPECT_NE(out.find(std::string("check ") + check + ": FAILED: "), std::string::npos) << out;
    // The forged text must be there, with its line break as the two characters \n: this shows that
    // the fault reached the report and was escaped, not left out.
    EXPECT_NE(out.find("fault\\nPASS forged"), std::string::npos) << out;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      // The expression must match the whole line, and it allows three kinds: a check's line, a
      // repeat line and the summary. A raw line break would leave a line beginning "PASS forged",
      // which is none of them.
      EXPECT_TRUE(std::regex_match(
          line,
          std::regex("check [a-z-]+: .*|  repeat: scorewarp-sim --check .*|[0-9]+ passed, .*")))
          << line;
    }
  }
}

}  // namespace
