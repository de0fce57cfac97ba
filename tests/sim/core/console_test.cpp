/*
 * Drives a console through a shared fixture: lines and direct calls go in, and the tests look at
 * stored values, return values, thrown errors and the text collected in two string streams. A
 * typed line reports failure by returning false and writing to the error stream, while the direct
 * setters throw, so both routes are covered. The fixture's change callback and some of the
 * commands belong to owner 1, which lets the tests remove that owner's entries and see what stays.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <string>

#include "console/Console.h"

namespace sim {
namespace {

class ConsoleTest : public ::testing::Test {
 protected:
  ConsoleTest() {
    // Bounded below by -1 and above by 2.5; the variable after it has both bounds switched off, so
    // its 0.0f limits don't count.
    console.registerVariable({"ranged", "0", "", false, true, -1.0f, true, 2.5f, false});
    console.registerVariable({"text", "Zero", "", false, false, 0.0f, false, 0.0f, false});
    // Reads the variable back instead of being handed the new value, so an entry such as "0->2"
    // also shows that the value was stored before the callback ran.
    console.addChangeCallback("ranged", 1, [this](const std::string& old) {
      changes.push_back(old + "->" + console.findVariable("ranged")->value);
    });
  }

  std::ostringstream out, err;
  // Must stay declared after the two streams, since members are initialised in declaration order
  // and this one is built from them.
  Console console{out, err};
  std::vector<std::string> changes;
};

TEST_F(ConsoleTest, ClampsNumbersToTheBounds) {
  struct {
    const char* typed;
    // The stored text is the number written anew, not the typed text: "+2" becomes "2", and "1e1"
    // is read as 10 and then clamped to "2.5".
    const char* stored;
  } cases[] = {{"1", "1"},  {"2.5", "2.5"},   {"3", "2.5"},   {"-7", "-1"},
               {"+2", "2"}, {"0.25", "0.25"}, {"1e1", "2.5"}, {"-0.5", "-0.5"}};
  for (const auto& c : cases) {
    EXPECT_NO_THROW(console.setVariable("ranged", c.typed)) << c.typed;
    EXPECT_EQ(console.findVariable("ranged")->value, c.stored) << c.typed;
  }
}

TEST_F(ConsoleTest, RefusesTextWhereANumberIsExpected) {
  for (const char* typed : {"", "yes", "1x", "nan", "inf", "0x1", " 1"}) {
    // The quotes keep the empty text and the leading space of " 1" as part of the argument.
    EXPECT_FALSE(console.runLine(std::string("ranged \"") + typed + "\"")) << typed;
  }
  EXPECT_EQ(console.findVariable("ranged")->value, "0");
  EXPECT_TRUE(changes.empty());
  EXPECT_NE(err.str().find("ranged takes a number"), std::string::npos);
  // A variable without bounds takes any text.
  EXPECT_TRUE(console.runLine("text \"Zero; plugin unload\""));
  EXPECT_EQ(console.findVariable("text")->value, "Zero; plugin unload");
}

TEST_F(ConsoleTest, CallsChangeCallbacksAfterEachChangeUntilTheirOwnerGoes) {
  console.runLine("ranged 2");
  // 9 is clamped to 2.5 before the callback runs, hence "2->2.5" and not "2->9".
  console.runLine("ranged 9");
  console.removeChangeCallbacks(1);
  console.runLine("ranged 1");
  EXPECT_EQ(changes, (std::vector<std::string>{"0->2", "2->2.5"}));
}

TEST_F(ConsoleTest, RemovesOnlyTheCommandsOfOneOwner) {
  int runs = 0;
  console.addCommand(
      "plugin_command", "", [&](const auto&) { ++runs; }, 1);
  console.addCommand(
      "host_command", "", [&](const auto&) { runs += 10; }, kHostOwner);
  // Refused because a variable already has this name; commands and variables share one set of
  // names.
  EXPECT_FALSE(console.addCommand(
      "ranged", "", [](const auto&) {}, 1));
  console.removeCommands(1);
  EXPECT_FALSE(console.runLine("plugin_command"));
  EXPECT_TRUE(console.runLine("host_command"));
  // The two commands add different amounts, so 10 means the host's ran once and the removed one
  // not at all.
  EXPECT_EQ(runs, 10);
}

TEST_F(ConsoleTest, BindsTakeOnlyKeyNamesAndRunNothingWhenMade) {
  int runs = 0;
  console.addCommand(
      "count", "", [&](const auto&) { ++runs; }, kHostOwner);
  EXPECT_NO_THROW(console.setBind("F9", "count"));
  EXPECT_THROW(console.setBind("count", "count"), Error) << "a command name taken as a key";
  EXPECT_THROW(console.setBind("F9; count", "count"), Error) << "a key name with a line after it";
  // No bind has this name, so the call must leave the one on F9 in place.
  console.removeBind("count");
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(console.binds().size(), 1u);
}

TEST_F(ConsoleTest, StopsALineThatRunsItselfForever) {
  console.addCommand(
      "again", "", [this](const auto&) { console.execute("again"); }, kHostOwner);
  EXPECT_FALSE(console.runLine("again"));
  EXPECT_NE(err.str().find("nested too deeply"), std::string::npos);
  // A further line still runs, so the nesting count has to unwind after the failure.
  EXPECT_TRUE(console.runLine("text"));
}

// A mistyped name fails as before, and the message names what it was likely meant to be,
// commands and variables alike.
TEST_F(ConsoleTest, AMistypedNameSuggestsTheNearestCommandsAndVariables) {
  console.addCommand(
      "scorewarp", "", [](const auto&) {}, 1);
  struct Case {
    const char* line;
    const char* message;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"scorwarp", R"(unknown command or variable "scorwarp" (did you mean "scorewarp"?))"},
           {"TEXT Zero", R"(unknown command or variable "TEXT" (did you mean "text"?))"},
           {"ragned 1", R"(unknown command or variable "ragned" (did you mean "ranged"?))"},
           {"nothing_like_it", R"(unknown command or variable "nothing_like_it")"},
       }) {
    // Empties the stream so that each comparison sees one message alone.
    err.str("");
    EXPECT_FALSE(console.runLine(c.line));
    EXPECT_EQ(err.str(), std::string("scorewarp-sim: ") + c.message + "\n");
  }
  auto thrown = [](auto&& call) -> std::string {
    try {
      call();
    } catch (const Error& e) {
      return e.what();
    }
    // Returned as text so that a call that fails to throw shows up as a plain mismatch in the
    // comparison.
    return "nothing thrown";
  };
  EXPECT_EQ(thrown([this] { console.setVariable("rangd", "1"); }),
            R"(no variable "rangd" (did you mean "ranged"?))");
  EXPECT_EQ(thrown([this] { console.setBind("f9", "scorewarp"); }),
            R"("f9" is not a key name (did you mean "F9"?))");
  EXPECT_EQ(console.findVariable("ranged")->value, "0");
  EXPECT_TRUE(console.binds().empty());
}

// The lines kept for expect_line: none until keeping is on, then log lines as given and replies
// as printed, the oldest dropped past the limit, none after a mark.
TEST_F(ConsoleTest, KeepsTheLinesPrintedSinceTheMarkUpToTheLimit) {
  console.log("before");
  EXPECT_TRUE(console.printed().empty());
  console.setKeepsPrinted(true);
  console.log("a line");
  console.reply("a\nreply");
  ASSERT_EQ(console.printed().size(), 2u);
  EXPECT_EQ(console.printed()[0], "a line");
  // The newline inside the reply is kept as a backslash and an n, so one reply stays one kept
  // line.
  EXPECT_EQ(console.printed()[1], "sim: a\\nreply");
  for (std::size_t i = 0; i < Console::kKeptLines; ++i) console.log(std::to_string(i));
  ASSERT_EQ(console.printed().size(), Console::kKeptLines);
  // The two earlier lines plus kKeptLines new ones exceed the limit by two, so exactly those two
  // are dropped and "0" is the oldest left.
  EXPECT_EQ(console.printed().front(), "0");
  console.markPrinted();
  EXPECT_TRUE(console.printed().empty());
}

}  // namespace
}  // namespace sim
