// The host's own commands, run in a simulated host with no plug-in loaded.
#include <gtest/gtest.h>

#include <csignal>
#include <sstream>

#include "base/Platform.h"
#include "console/HostCommand.h"
#include "core/Simulator.h"

namespace sim {
namespace {

// GoogleTest builds this fixture anew for each test, so a variable or command registered in one
// test is not there in the next.
class HostCommandsTest : public ::testing::Test {
 protected:
  // What one line printed on the console.
  std::string reply(const std::string& line) {
    // Emptied first, so the text returned is this line's alone. The error stream is left as it is;
    // a test that compares error text clears it itself.
    out.str({});
    EXPECT_TRUE(simulator.runLine(line)) << line << ": " << err.str();
    return out.str();
  }

  // Declared before the simulator, which is constructed with them: members are built in order of
  // declaration and destroyed in reverse, so the streams outlive it.
  std::ostringstream out, err;
  Simulator simulator{out, err, {}};
};

TEST_F(HostCommandsTest, HelpNamesTheValuesEachKindOfVariableTakes) {
  Console& console = simulator.console();
  // After the description and one flag come a lower and an upper bound, each a flag with its
  // number. A number whose flag is false is not shown: "floor" has false and 0.0f for its upper
  // bound and reads "at least 2", with no word of 0.
  console.registerVariable({"both", "0.5", "Both bounds", false, true, 0.0f, true, 1.0f, false});
  console.registerVariable({"floor", "3", "A floor", false, true, 2.0f, false, 0.0f, false});
  console.registerVariable({"ceiling", "-1", "A ceiling", false, false, 0.0f, true, 0.25f, false});
  console.registerVariable({"words", "Zero", "Any text", false, false, 0.0f, false, 0.0f, false});
  struct {
    const char* name;
    const char* expected;
  } cases[] = {
      {"both", "sim: both = 0.5 - Both bounds (a number from 0 to 1)\n"},
      {"floor", "sim: floor = 3 - A floor (a number, at least 2)\n"},
      {"ceiling", "sim: ceiling = -1 - A ceiling (a number, at most 0.25)\n"},
      {"words", "sim: words = Zero - Any text (text)\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(reply(std::string("help ") + c.name), c.expected) << "wrong bounds for " << c.name;
  }
  // The value shown is the current one, not the default.
  reply("both 0.75");
  EXPECT_EQ(reply("help both"), "sim: both = 0.75 - Both bounds (a number from 0 to 1)\n");
}

TEST_F(HostCommandsTest, HelpOnACommandShowsItsUsageAndDescriptionOnly) {
  EXPECT_EQ(reply("help press"), "sim: press KEY - runs the line bound to KEY\n");
  EXPECT_EQ(reply("help help"),
            "sim: help [NAME] - lists the commands and variables, or tells what command or "
            "variable NAME does\n");
}

// A count out of range, however many digits it has, is told by the range `help frame` gives;
// what is no whole number at all is told as such.
TEST_F(HostCommandsTest, AFrameCountOutOfRangeIsRefusedWithTheRangeHelpGives) {
  // The fourth number below is larger than any 64-bit integer holds (at most
  // 18446744073709551615), so a parser that fails on overflow must still tell it from text that is
  // no number.
  const std::string range = "frame count must be 1 to 100000";
  const struct {
    const char* line;
    std::string message;
  } cases[] = {
      {"frame 0", range},
      {"frame -5", range},
      {"frame 100001", range},
      {"frame 99999999999999999999", range},
      {"frame 1.5", "\"1.5\" is not a whole number"},
      {"frame x", "\"x\" is not a whole number"},
  };
  for (const auto& c : cases) {
    // Cleared for each case: the first four expect the same text, so one case's message left over
    // would pass for the next one's.
    err.str({});
    EXPECT_FALSE(simulator.runLine(c.line)) << c.line;
    EXPECT_NE(err.str().find("frame: " + c.message), std::string::npos)
        << c.line << ": " << err.str();
  }
  EXPECT_NE(reply("help frame").find("1 to 100000"), std::string::npos) << "help hides the range";
}

// A goal index is read as the frame count is: a whole number too large for any index is told
// as an index out of range, and what is no whole number at all as such; the goals stay as they
// were.
TEST_F(HostCommandsTest, AGoalIndexOutOfRangeIsToldAsSuchAndChangesNoGoal) {
  const auto goals = simulator.game().goals;
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"sim_goal 2 0 0 0", "sim_goal: no goal entry 2"},
      {"sim_goal -1 0 0 0", "sim_goal: no goal entry -1"},
      {"sim_goal 99999999999 0 0 0", "sim_goal: no goal entry 99999999999"},
      {"sim_goal 1.5 0 0 0", "sim_goal: \"1.5\" is not a whole number"},
      {"sim_target 99999999999 0 0 0", "sim_target: goal index 99999999999 is out of range"},
      {"sim_target x 0 0 0", "sim_target: \"x\" is not a whole number"},
  };
  for (const auto& c : cases) {
    err.str({});
    EXPECT_FALSE(simulator.runLine(c.line)) << c.line;
    EXPECT_NE(err.str().find(c.message), std::string::npos) << c.line << ": " << err.str();
  }
  EXPECT_EQ(simulator.game().goals, goals);
}

// A stop asked for while a long line runs (the prompt's Ctrl-C, through interruptLine) ends it
// between two of its frames or game steps, saying how far it got; a line of one frame has
// nothing to stop, and once the stop is cleared the same lines run to their end.
TEST_F(HostCommandsTest, ALongLineStopsBetweenItsFramesOrStepsWhenAStopIsAsked) {
  const struct {
    const char* line;
    const char* error;  // empty: the line runs to its end
  } cases[] = {
      {"frame 5", "scorewarp-sim: frame: stopped by SIGINT after 1 of 5 frames\n"},
      {"sim_run 10", "scorewarp-sim: sim_run: stopped by SIGINT after 1 of 1200 steps\n"},
      {"frame", ""},
  };
  ASSERT_TRUE(simulator.runLine("sim_ball 0 0 1000"));
  struct Cleared {
    ~Cleared() { clearLineInterrupt(); }  // also when an assertion ends the test
  } cleared;
  interruptLine(SIGINT);
  for (const auto& c : cases) {
    err.str({});
    EXPECT_EQ(simulator.runLine(c.line), *c.error == '\0') << c.line;
    EXPECT_EQ(err.str(), c.error) << c.line;
  }
  // One step of 1/120 s from rest at z 1000 under gravity, not ten seconds of them.
  const Actor& ball = simulator.game().balls.front();
  EXPECT_FLOAT_EQ(ball.velocity.z, -650.0f / 120.0f) << "sim_run went on past the stop";
  clearLineInterrupt();
  EXPECT_EQ(lineStopSignal(), 0);
  for (const auto& c : cases) EXPECT_TRUE(simulator.runLine(c.line)) << c.line << err.str();
}

TEST_F(HostCommandsTest, QuitWithBlanksAroundItEndsTheSession) {
  for (const char* line : {"quit", "quit ", "  exit\t"}) {
    // A new simulator for each line, as a quit requested by an earlier line would hide one that
    // was missed.
    Simulator fresh{out, err, {}};
    EXPECT_TRUE(fresh.runLine(line)) << line;
    EXPECT_TRUE(fresh.quitRequested()) << "quit missed in \"" << line << "\"";
  }
  EXPECT_FALSE(simulator.runLine("quit now")) << "quit takes no words";
  EXPECT_FALSE(simulator.quitRequested()) << "a refused quit changed the state";
}

// A layer's command, added the one way every host command is: `usage` comes from the
// registration alone, whichever way the arguments fail to fit.
TEST_F(HostCommandsTest, ACommandALayerAddsFailsWithItsUsageLineAndShowsItInHelp) {
  std::vector<std::string> ran;
  ASSERT_TRUE(addHostCommand(simulator.console(), "probe", "probe FILE [MODE]", "writes FILE",
                             [&ran](const std::vector<std::string>& args) {
                               // The arguments come without the command's name: "probe b.png fast"
                               // gives two. This check stands first because args[0] does not exist
                               // for a bare "probe".
                               requireUsage(!args.empty() && args.size() <= 2);
                               if (args[0] == "-") throw Error("\"-\" is no file");
                               // Reached only by a line that passed both checks, so the list shows
                               // at the end which lines did their work.
                               ran.push_back(args[0]);
                             }));
  struct {
    const char* line;
    const char* error;  // what standard error shows; empty: the line runs
  } cases[] = {
      {"probe", "scorewarp-sim: usage: probe FILE [MODE]\n"},
      {"probe a b c", "scorewarp-sim: usage: probe FILE [MODE]\n"},
      {"probe -", "scorewarp-sim: probe: \"-\" is no file\n"},
      {"probe a.png", ""},
      {"probe b.png fast", ""},
  };
  for (const auto& c : cases) {
    err.str({});
    EXPECT_EQ(simulator.runLine(c.line), *c.error == '\0') << c.line;
    EXPECT_EQ(err.str(), c.error) << c.line;
  }
  EXPECT_EQ(ran, (std::vector<std::string>{"a.png", "b.png"})) << "a refused line ran";
  EXPECT_EQ(reply("help probe"), "sim: probe FILE [MODE] - writes FILE\n");
}

TEST_F(HostCommandsTest, AHostCommandUnderATakenNameIsRefusedAndTheFirstStays) {
  Console& console = simulator.console();
  console.registerVariable(
      {"taken_var", "0", "A variable", false, false, 0.0f, false, 0.0f, false});
  // One name is held by a command and the other by a variable; both kinds block a new command.
  for (const char* name : {"press", "taken_var"}) {
    EXPECT_FALSE(addHostCommand(console, name, name, "another",
                                [](const std::vector<std::string>&) { FAIL() << "ran"; }))
        << name;
  }
  EXPECT_EQ(reply("help press"), "sim: press KEY - runs the line bound to KEY\n");
  EXPECT_EQ(reply("help taken_var"), "sim: taken_var = 0 - A variable (text)\n");
}

// An expect_line whose line may have been printed among those no longer kept says so, rather
// than that the line was not printed; within the kept lines it says how many it searched.
TEST_F(HostCommandsTest, AnExpectLinePastTheKeptLinesSaysTheOlderOnesAreNotKept) {
  Console& console = simulator.console();
  console.setKeepsPrinted(true);
  const struct {
    std::size_t others;  // lines printed after "sim: target"
    const char* says;
  } cases[] = {
      {1,
       "expect_line: \"sim: absent\" was not printed since the previous expect_line (2 lines "
       "searched)"},
      {Console::kKeptLines,
       "expect_line: \"sim: absent\" is not among the last 10000 lines printed since the "
       "previous expect_line (1 older line no longer kept; put an expect_line nearer the line it "
       "looks for)"},
  };
  EXPECT_FALSE(simulator.runLine("expect_line sim: start"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.others);
    console.reply("target");
    for (std::size_t i = 0; i < c.others; ++i) console.reply("other");
    err.str({});
    EXPECT_FALSE(simulator.runLine("expect_line sim: absent"));
    EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
  }
}

// A logged text holding line breaks is printed as several lines: expect_line finds each of them
// as it was printed.
TEST_F(HostCommandsTest, AnExpectLineFindsEachLineOfATextLoggedWithLineBreaks) {
  Console& console = simulator.console();
  console.setKeepsPrinted(true);
  console.log("first half\nsecond half");
  EXPECT_TRUE(simulator.runLine("expect_line second half")) << err.str();
  console.log("first half\nsecond half");
  EXPECT_TRUE(simulator.runLine("expect_line first half")) << err.str();
}

}  // namespace
}  // namespace sim
