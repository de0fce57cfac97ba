/*
 * Feeds argument lists to parseCommandLine and checks either the CommandLineOptions it returns or
 * the OptionError it throws. Accepted lines are covered first: scripts and command lines, PLUGIN
 * operands, then flags. A table of refusals follows, and after it come the options that depend on
 * one another, such as --watch, --junit and --repeat. Refusal messages are compared as whole
 * strings, so any change of wording in the parser has to be made here too. The tests call the
 * parser many times in one process, so they need each parse to start from a clean state, which the
 * last test checks directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Options.h"

namespace sim {
namespace {

using Args = std::vector<std::string>;
using Source = CommandLineOptions::Source;

// Builds an expected entry for a -c argument; its kind is compared along with its text, so a
// script named "a" does not pass for the line "a".
Source line(std::string text) { return {Source::Line, std::move(text)}; }
Source script(std::string text) { return {Source::Script, std::move(text)}; }

// An argument that an option has consumed is not looked at again: in `-c -f` the "-f" is the text
// of a line, so one source is expected and no script. A lone "-" is an operand and lands in
// pluginPath, while `--file -` gives a script named "-".
TEST(CommandLineOptions, AreReadInEveryFormGnuAccepts) {
  struct Case {
    Args args;
    // Lines and scripts share one list, because two lists would lose how they interleave: `-c a
    // p.so -f s.sim --command=b` must give a, s.sim, b in that order.
    std::vector<Source> sources;
    // Empty when the arguments hold no operand.
    std::string plugin;
  } cases[] = {
      {{"-c", "echo a"}, {line("echo a")}, ""},
      {{"-cecho a"}, {line("echo a")}, ""},
      {{"--command=echo a"}, {line("echo a")}, ""},
      {{"--command", "echo a"}, {line("echo a")}, ""},
      {{"--comm=echo a"}, {line("echo a")}, ""},  // a long option may be abbreviated
      {{"-c", "-f"}, {line("-f")}, ""},           // an option's argument may start with '-'
      {{"--command="}, {line("")}, ""},
      {{"-f", "s.sim"}, {script("s.sim")}, ""},
      {{"-fs.sim"}, {script("s.sim")}, ""},
      {{"--file=s.sim"}, {script("s.sim")}, ""},
      {{"--file", "-"}, {script("-")}, ""},
      // Lines and scripts keep their order, wherever PLUGIN stands among them.
      {{"-c", "a", "p.so", "-f", "s.sim", "--command=b"},
       {line("a"), script("s.sim"), line("b")},
       "p.so"},
      {{"p.so", "-c", "a"}, {line("a")}, "p.so"},
      // After `--` nothing is an option.
      {{"-c", "a", "--", "-p.so"}, {line("a")}, "-p.so"},
      {{"--", "--help"}, {}, "--help"},
      {{"-"}, {}, "-"},
  };
  for (const Case& c : cases) {
    // Names the row in a failure message, since every row runs through the same expectations.
    SCOPED_TRACE(testing::PrintToString(c.args));
    CommandLineOptions options = parseCommandLine(c.args);
    EXPECT_EQ(options.sources, c.sources) << "lines or scripts lost, reordered or mistaken";
    EXPECT_EQ(options.pluginPath, c.plugin) << "PLUGIN operand misread";
  }
}

TEST(CommandLineOptions, TakeEveryPluginInTheOrderGivenWhereverItStands) {
  const struct Case {
    Args args;
    std::string first;
    std::vector<std::string> more;
  } cases[] = {
      {{"a.so"}, "a.so", {}},
      {{"a.so", "-c", "x", "b.so", "--trace", "c.so"}, "a.so", {"b.so", "c.so"}},
      {{"-c", "x", "--", "a.so", "--b.so"}, "a.so", {"--b.so"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const CommandLineOptions options = parseCommandLine(c.args);
    EXPECT_EQ(options.pluginPath, c.first);
    EXPECT_EQ(options.morePluginPaths, c.more);
  }
}

// Each row checks all four flags, so an option that sets a second flag by mistake fails too. The
// empty row gives the defaults and shows that parsing alone does not demand a PLUGIN.
TEST(CommandLineOptions, SetTheFlagsTheyName) {
  struct Case {
    Args args;
    bool trace, check, help, version;
  } cases[] = {
      {{}, false, false, false, false},
      {{"--trace"}, true, false, false, false},
      {{"--tr", "p.so"}, true, false, false, false},
      {{"p.so", "--check"}, false, true, false, false},
      {{"-h"}, false, false, true, false},
      {{"--help"}, false, false, true, false},
      {{"--he"}, false, false, true, false},
      {{"--version"}, false, false, false, true},
      {{"--v"}, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    CommandLineOptions options = parseCommandLine(c.args);
    EXPECT_EQ(options.trace, c.trace) << "--trace misread";
    EXPECT_EQ(options.check, c.check) << "--check misread";
    EXPECT_EQ(options.help, c.help) << "--help misread";
    EXPECT_EQ(options.version, c.version) << "--version misread";
  }
}

// Some rows of the table below spell this text out in full, so a change of wording must be made
// there as well.
constexpr const char* kGoWithCheck =
    "--in-process, --strictness, --seed, --timeout-ms, --only, --json, --junit, --repeat and "
    "--randomise go with --check";

// Also expected for `-f - -f lines.sim`: naming standard input among the sources is not enough
// when a script file follows it.
constexpr const char* kWatchNeedsInput =
    "--watch reloads while the host waits for input or runs its live window: it goes with the "
    "prompt, lines on standard input (-f -) or --window, not with -c or -f FILE alone, nor with "
    "--check";

// Where several rules are broken, the row fixes which one is reported: `--watch --check` gets the
// --watch message, but adding --window gets the one about --check and --window. The lists of
// possibilities are part of the text, so a new long option starting with "--c" or "--r" changes
// those rows.
TEST(CommandLineOptions, AreRefusedWithGnusWordingWhenWrong) {
  struct Case {
    Args args;
    std::string message;
  } cases[] = {
      {{"--no-such-option"}, "unrecognized option '--no-such-option'"},
      {{"--no-such=1"}, "unrecognized option '--no-such=1'"},
      {{"-x"}, "invalid option -- 'x'"},
      {{"-hx"}, "invalid option -- 'x'"},
      {{"--trace", "-xh"}, "invalid option -- 'x'"},
      {{"-c"}, "option requires an argument -- 'c'"},
      {{"p.so", "-f"}, "option requires an argument -- 'f'"},
      {{"--command"}, "option '--command' requires an argument"},
      {{"--fi"}, "option '--file' requires an argument"},
      {{"--trace=yes"}, "option '--trace' doesn't allow an argument"},
      {{"--help=1"}, "option '--help' doesn't allow an argument"},
      {{"--c"}, "option '--c' is ambiguous; possibilities: '--command' '--check'"},
      {{"--check", "a.so", "b.so"}, "--check validates one PLUGIN alone: extra operand 'b.so'"},
      {{"--check", "-c", "echo"}, "--check takes no -c, -f or --trace"},
      {{"--check", "--trace"}, "--check takes no -c, -f or --trace"},
      {{"--check", "--junit="}, "invalid argument '' for '--junit': a file is expected"},
      {{"--check", "--window"}, "--check takes no --window or --screenshot"},
      {{"--watch", "-c", "echo"}, kWatchNeedsInput},
      {{"--watch", "-f", "-", "-f", "lines.sim"}, kWatchNeedsInput},
      {{"--watch", "--check"}, kWatchNeedsInput},
      {{"--watch", "--window", "--check"}, "--check takes no --window or --screenshot"},
      {{"--watch", "--screenshot=x.png", "-c", "echo"}, kWatchNeedsInput},
      {{"--screenshot=x.png", "--check"}, "--check takes no --window or --screenshot"},
      {{"--screenshot="}, "invalid argument '' for '--screenshot': a file is expected"},
      {{"--window", "--screenshot", ""},
       "invalid argument '' for '--screenshot': a file is expected"},
      {{"--record=r.sim"}, "--record goes with --window"},
      {{"--check", "--record=r.sim"}, "--record goes with --window"},
      {{"--window", "--record="}, "invalid argument '' for '--record': a file is expected"},
      {{"--window", "--record=r.sim", "-f", "-"},
       "--record takes no -f - (standard input's lines cannot be recorded)"},
      {{"--junit=r.xml"},
       "--in-process, --strictness, --seed, --timeout-ms, --only, --json, --junit, --repeat and "
       "--randomise go with --check"},
      {{"--only=load"},
       "--in-process, --strictness, --seed, --timeout-ms, --only, --json, --junit, --repeat and "
       "--randomise go with --check"},
      {{"--repeat=2"}, kGoWithCheck},
      {{"--list", "--randomise"}, kGoWithCheck},
      {{"--check", "--repeat=0"},
       "invalid argument '0' for '--repeat': a whole number from 1 to 10000 is expected"},
      {{"--check", "--repeat=10001"},
       "invalid argument '10001' for '--repeat': a whole number from 1 to 10000 is expected"},
      {{"--check", "--r"},
       "option '--r' is ambiguous; possibilities: '--repeat' '--randomise' '--record'"},
      {{"--list", "--only=load", "--json"},
       "--in-process, --strictness, --seed, --timeout-ms, --only, --json, --junit, --repeat and "
       "--randomise go with --check"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    try {
      parseCommandLine(c.args);
      // Reached only when nothing was thrown; it does not end the test, so the remaining rows
      // still run.
      ADD_FAILURE() << "wrong options accepted";
    } catch (const OptionError& e) {
      EXPECT_EQ(e.what(), c.message) << "the refusal names the wrong fault";
    }
  }
}

// The host waits for input, or runs its live window, with each of these: the watch has a
// moment between lines or frames to reload in.
TEST(CommandLineOptions, WatchGoesWithThePromptStandardInputOrTheWindow) {
  // A -c line or a script file is accepted here because --window is present; `--watch -c echo`
  // without it is refused in the table above.
  for (const Args& args : {Args{"--watch"}, Args{"--watch", "-f", "-"}, Args{"--watch", "--window"},
                           Args{"--watch", "--window", "-c", "echo"},
                           Args{"--watch", "--window", "-f", "s.sim", "--record=r.sim"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    EXPECT_TRUE(parseCommandLine(args).watch);
  }
}

TEST(CommandLineOptions, JunitNamesTheFileTheCheckReportIsWrittenTo) {
  // The second order puts --junit before --check, so whether --check is present can be judged only
  // once the whole line has been read.
  for (const Args& args : {Args{"--check", "--junit=r.xml"}, Args{"--junit", "r.xml", "--check"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    EXPECT_EQ(parseCommandLine(args).checkOptions.junit, "r.xml");
  }
  // Empty stands for no report file, and it cannot be confused with a given name because
  // `--junit=` is refused.
  EXPECT_EQ(parseCommandLine({"--check"}).checkOptions.junit, "") << "a JUnit file by default";
}

// 10000 is the largest count accepted, and the refusal table holds its neighbours 0 and 10001.
// `--rep` is long enough to be unique, whereas `--re` would also match --record.
TEST(CommandLineOptions, RepeatAndRandomiseSetHowTheChecksRun) {
  const struct Case {
    Args args;
    int repeat;
    bool randomise;
  } cases[] = {
      {{"--check"}, 1, false},
      {{"--check", "--repeat=3"}, 3, false},
      {{"--check", "--rep", "10000", "--randomise"}, 10000, true},
      {{"--ra", "--check"}, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const CheckOptions options = parseCommandLine(c.args).checkOptions;
    EXPECT_EQ(options.repeat, c.repeat);
    EXPECT_EQ(options.randomise, c.randomise);
  }
}

TEST(CommandLineOptions, AreReadAfreshOnEachParse) {
  // getopt keeps its position in globals: a parse that stopped early must not leak into the
  // next one.
  EXPECT_THROW(parseCommandLine({"-c", "a", "-x", "-c", "b"}), OptionError);
  // Exactly one entry is expected: a source left from the refused parse would add a second, and a
  // stale position could skip this one.
  EXPECT_EQ(parseCommandLine({"-c", "a"}).sources, std::vector<Source>{line("a")})
      << "state of an earlier parse carried over";
}

}  // namespace
}  // namespace sim
