/*
 * Checks what complete() offers for a word, given the text of the line before it: a sorted list of
 * names, or a flag saying that file names belong there. Each test starts with a fresh Simulator
 * whose Console holds the host's commands plus one command and two variables from the fixture.
 * Some tests then add owners, commands or the view to that same console before asking again.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "Completion.h"
#include "console/Console.h"
#include "console/HostCommand.h"
#include "core/Simulator.h"
#include "view/View.h"

namespace sim {
namespace {

// The host's own commands, as they declare their arguments, and a plug-in's command and
// variables.
class CompletionTest : public ::testing::Test {
 protected:
  CompletionTest() {
    console.addCommand(
        "plugin_test", "", [](const auto&) {}, 1);
    console.registerVariable({"plugin_enabled", "0", "", false, true, 0.0f, true, 1.0f, false});
    console.registerVariable({"plugin_bind", "Zero", "", false, false, 0.0f, false, 0.0f, false});
  }

  // Drops the fileNames flag, so tests that care about files, or that nothing at all is offered,
  // compare the whole result of complete() instead.
  std::vector<std::string> words(std::string_view before, std::string_view word) {
    return complete(console, before, word).words;
  }

  // Declaration order matters: the simulator is built on both streams, and the console reference
  // is bound from the simulator. All of them are ready when the constructor's body registers its
  // names.
  std::ostringstream out, err;
  Simulator simulator{out, err, {}};
  Console& console = simulator.console();
};

using Words = std::vector<std::string>;

TEST_F(CompletionTest, OffersCommandsAndVariablesAsALinesFirstWord) {
  EXPECT_EQ(words("", "plugin_"), (Words{"plugin_bind", "plugin_enabled", "plugin_test"}))
      << "a command or variable missing, or not sorted";
  // Leading blanks don't count as a word, so this is still the line's first.
  EXPECT_EQ(words("  ", "plugin_en"), Words{"plugin_enabled"});
  EXPECT_EQ(words("", "toggle"), (Words{"toggle", "togglemenu"}));
  EXPECT_EQ(words("help ", "plugin_t"), Words{"plugin_test"}) << "help takes a name";
  EXPECT_TRUE(words("", "Zer").empty()) << "a key name offered as a command";
}

TEST_F(CompletionTest, OffersKeyNamesWhereAKeyIsExpected) {
  // The tab after press shows that a blank other than a space ends a word too.
  for (const char* command : {"bind ", "press\t", "unbind "}) {
    EXPECT_EQ(words(command, "NumPadN"), Words{"NumPadNine"}) << command;
  }
  EXPECT_EQ(words("bind ", "XboxTypeS_Le"),
            (Words{"XboxTypeS_LeftShoulder", "XboxTypeS_LeftThumbStick", "XboxTypeS_LeftTrigger",
                   "XboxTypeS_LeftX", "XboxTypeS_LeftY"}));
  EXPECT_TRUE(words("bind ", "zero").empty()) << "key names are case-sensitive";
}

TEST_F(CompletionTest, ReadsTheLineABindRunsAsALineOfItsOwn) {
  // After "bind Zero " the remaining line is empty, so plugin_t completes as a first word; with
  // "press " left over, a key is expected instead.
  EXPECT_EQ(words("bind Zero ", "plugin_t"), Words{"plugin_test"});
  EXPECT_EQ(words("bind Zero press ", "F1"), (Words{"F1", "F10", "F11", "F12"}));
}

TEST_F(CompletionTest, OffersVariablesAfterToggleAndFilesAfterPluginLoad) {
  EXPECT_EQ(words("toggle ", "plugin_"), (Words{"plugin_bind", "plugin_enabled"}))
      << "toggle flips a variable, not a command";
  EXPECT_EQ(words("plugin ", ""), (Words{"list", "load", "reload", "unload"}));
  EXPECT_TRUE(complete(console, "plugin load ", "./").fileNames);
  EXPECT_FALSE(complete(console, "", "./").fileNames) << "file names offered as a command";
}

TEST_F(CompletionTest, OffersTheLoadedPluginsAfterPluginUnloadAndReload) {
  console.nameOwner(1, "ScorewarpPlugin");
  console.nameOwner(2, "SecondPlugin");
  for (const char* before : {"plugin unload ", "plugin reload "}) {
    EXPECT_EQ(words(before, "S"), (Words{"ScorewarpPlugin", "SecondPlugin"})) << before;
    EXPECT_EQ(words(before, "Se"), Words{"SecondPlugin"}) << before;
  }
  // "Se" found SecondPlugin just above, so an empty answer now can only come from releasing owner
  // 2.
  console.releaseOwner(2);
  EXPECT_EQ(words("plugin unload ", "Se"), Words{}) << "an unloaded plug-in offered";
  EXPECT_EQ(complete(console, "plugin list ", ""), Completions{});
}

TEST_F(CompletionTest, OffersNothingWhereNoNameIsExpected) {
  EXPECT_EQ(complete(console, "press Zero ", ""), Completions{});
  EXPECT_EQ(complete(console, "plugin_enabled ", ""), Completions{});
  EXPECT_EQ(complete(console, "no_such_command ", "plugin"), Completions{});
}

TEST_F(CompletionTest, OffersWhatACommandDeclaresItsArgumentsToBe) {
  console.nameOwner(1, "ScorewarpPlugin");
  // Kinds go by position: after "probe x y " two arguments are given, so the third, a plug-in, is
  // offered. The earlier words need not be real names, and a fifth argument gets nothing.
  ASSERT_TRUE(addHostCommand(console, "probe", "probe VAR KEY PLUGIN FILE", "",
                             [](const CommandArgs&) {},
                             {.positions = {ArgumentKind::Variable, ArgumentKind::Key,
                                            ArgumentKind::Plugin, ArgumentKind::File}}));
  // Here the first argument picks the verb, whose own list then governs what follows; an unknown
  // verb such as "other" offers nothing.
  ASSERT_TRUE(
      addHostCommand(console, "probe_verb", "probe_verb run LINE | probe_verb name NAME", "",
                     [](const CommandArgs&) {},
                     {.verbs = {{"run", {ArgumentKind::Line}}, {"name", {ArgumentKind::Name}}}}));
  const struct {
    const char* before;
    const char* word;
    Words expected;
  } cases[] = {
      {"probe ", "plugin_", {"plugin_bind", "plugin_enabled"}},
      {"probe x ", "NumPadN", {"NumPadNine"}},
      {"probe x y ", "Sc", {"ScorewarpPlugin"}},
      {"probe x y z w ", "", {}},
      {"probe_verb ", "", {"name", "run"}},
      {"probe_verb name ", "plugin_t", {"plugin_test"}},
      {"probe_verb run bind Zero ", "plugin_t", {"plugin_test"}},
      {"probe_verb run toggle ", "plugin_e", {"plugin_enabled"}},
      {"probe_verb other ", "plugin_t", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(words(c.before, c.word), c.expected) << c.before << "|" << c.word;
  }
  EXPECT_EQ(complete(console, "probe x y z ", "./"), (Completions{.words = {}, .fileNames = true}));
  EXPECT_EQ(complete(console, "plugin_test ", "plugin_"), Completions{})
      << "a plug-in's own command takes text";
  // Attached only now, as sim_screenshot comes from the view and joins the console the fixture
  // already holds.
  attachView(simulator);
  EXPECT_TRUE(complete(console, "sim_screenshot ", "./").fileNames)
      << "the view's command declares its file";
}

}  // namespace
}  // namespace sim
