// Several plug-ins in one host: what the console keeps apart for each (variables, binds and who
// made them) and what the simulator refuses when a second library would be the same plug-in.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "console/Console.h"
#include "core/Simulator.h"

namespace sim {
namespace {

constexpr Owner kFoo = 1;
constexpr Owner kBar = 2;

class OwnersTest : public ::testing::Test {
 protected:
  // Messages speak of a plug-in by the name given here; binds and variables store the number.
  OwnersTest() {
    console.nameOwner(kFoo, "Foo");
    console.nameOwner(kBar, "Bar");
  }

  static pluginsdk::CVarDefinition text(const char* name) {
    return {name, "0", "", false, false, 0.0f, false, 0.0f, false};
  }

  // Declared before the console that is given them, so they are built first and destroyed last.
  std::ostringstream out, err;
  Console console{out, err};
};

TEST_F(OwnersTest, AVariableIsItsPluginsAloneUntilItsPluginGoesAndTheHostsAnswerEveryone) {
  console.registerVariable(text("host_var"));
  ASSERT_NE(console.registerVariable(text("foo_var"), kFoo), nullptr);
  // A null pointer is the refusal; Foo's variable stays as it was.
  EXPECT_EQ(console.registerVariable(text("foo_var"), kBar), nullptr) << "Bar took Foo's variable";
  EXPECT_NE(console.registerVariable(text("foo_var"), kFoo), nullptr) << "Foo lost its own";
  EXPECT_NE(console.registerVariable(text("host_var"), kBar), nullptr) << "the host's refused";
  // Registering a host variable from a plug-in succeeds, but hands over no ownership.
  EXPECT_EQ(console.findVariable("host_var")->owner, kHostOwner) << "a plug-in took the host's";

  console.setVariable("foo_var", "kept");
  // Releasing an owner keeps its variables and marks them as left behind, so the next plug-in to
  // register one becomes its owner.
  console.releaseOwner(kFoo);
  EXPECT_EQ(console.findVariable("foo_var")->owner, kLeftOwner);
  EXPECT_EQ(console.ownerName(kFoo), "") << "an unloaded plug-in is still named";
  Console::Variable* taken = console.registerVariable(text("foo_var"), kBar);
  ASSERT_NE(taken, nullptr) << "a variable left behind cannot be registered again";
  EXPECT_EQ(taken->owner, kBar);
  // The definition's default is "0", so registering again must not reset a value that was already
  // set.
  EXPECT_EQ(taken->value, "kept") << "the value left behind was lost";
}

TEST_F(OwnersTest, APluginTakingOrRemovingAnotherPluginsBindSaysSoAndNoOneElseDoes) {
  const struct Case {
    Owner first;
    Owner then;
    bool removes;
    const char* said;
  } cases[] = {
      {kFoo, kBar, false,
       "sim: \"F9\" was bound to \"first\" by Foo; Bar binds it to \"then\" now\n"},
      {kFoo, kBar, true, "sim: \"F9\" was bound to \"first\" by Foo; Bar removes that bind\n"},
      {kFoo, kFoo, false, ""},
      {kFoo, kFoo, true, ""},
      // The console's own `bind` is the user's choice; a plug-in over the user's bind is its own
      // doing, as in the host.
      {kHostOwner, kBar, false, ""},
      {kFoo, kHostOwner, false, ""},
      {kFoo, kHostOwner, true, ""},
      // A plug-in no longer loaded is named by no one.
      {7, kBar, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.first << " then " << c.then << (c.removes ? " removes" : ""));
    // Each case gets its own console and stream, so neither a bind nor a message from an earlier
    // case can reach the next one.
    std::ostringstream said;
    Console fresh{said, err};
    fresh.nameOwner(kFoo, "Foo");
    fresh.nameOwner(kBar, "Bar");
    // The key is free here, so this bind says nothing and the output compared below comes from the
    // second step alone.
    fresh.setBind("F9", "first", c.first);
    if (c.removes) {
      fresh.removeBind("F9", c.then);
      EXPECT_FALSE(fresh.binds().contains("F9"));
    } else {
      fresh.setBind("F9", "then", c.then);
      EXPECT_EQ(fresh.binds().at("F9").line, "then");
      // The bind changes hands even where nothing is said about it.
      EXPECT_EQ(fresh.binds().at("F9").owner, c.then);
    }
    EXPECT_EQ(said.str(), c.said);
  }
}

TEST_F(OwnersTest, TwoPanelsFightingOverAKeyAreToldOnceEachWayWhileBothStayLoaded) {
  // Each panel clears the key and then binds it. In the first frame Foo clears its own bind
  // silently and Bar clears Foo's, the first message. In the second Foo clears Bar's, the second
  // message. The binds themselves meet a free key and say nothing, and the frames after that only
  // repeat what was told.
  auto frame = [this] {
    for (Owner panel : {kFoo, kBar}) {
      console.removeBind("Zero", panel);
      console.setBind("Zero", panel == kFoo ? "foo_cmd" : "bar_cmd", panel);
    }
  };
  console.setBind("Zero", "foo_cmd", kFoo);
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(out.str(),
            "sim: \"Zero\" was bound to \"foo_cmd\" by Foo; Bar removes that bind\n"
            "sim: \"Zero\" was bound to \"bar_cmd\" by Bar; Foo removes that bind\n");
  // Foo goes and comes back as a new load: the fight is told anew.
  console.releaseOwner(kFoo);
  // The same name under a new number: to the console this is another owner than the Foo that left.
  console.nameOwner(3, "Foo");
  console.setBind("Zero", "foo_cmd", 3);
  // The last frame left the key with Bar, so the bind just made can bring a message of its own. It
  // is dropped to leave only Bar's answer.
  out.str({});
  console.setBind("Zero", "bar_cmd", kBar);
  EXPECT_EQ(out.str(),
            "sim: \"Zero\" was bound to \"foo_cmd\" by Foo; Bar binds it to \"bar_cmd\" now\n");
}

TEST_F(OwnersTest, ABindRemovedAndMadeAgainInOneFrameBelongsToWhoeverMadeItLast) {
  console.setBind("Zero", "foo_cmd", kFoo);
  // The removal frees the key, so the bind that follows replaces nothing; it must still be
  // recorded as Bar's.
  console.removeBind("Zero", kBar);
  console.setBind("Zero", "bar_cmd", kBar);
  EXPECT_EQ(console.binds().at("Zero").owner, kBar);
  // Drops the message about Foo's bind being removed.
  out.str({});
  // Bar's panel asserts its bind each frame: no word of it, once the key is Bar's.
  console.removeBind("Zero", kBar);
  console.setBind("Zero", "bar_cmd", kBar);
  EXPECT_EQ(out.str(), "");
}

// Two plug-ins loaded side by side, the shipped one first.
class TwoPluginsTest : public ::testing::Test {
 protected:
  // What loading prints is dropped, so the tests can compare the whole output of the lines they
  // run.
  TwoPluginsTest() {
    simulator.load(SCOREWARP_PLUGIN_PATH);
    simulator.load(SECOND_PLUGIN_PATH);
    out.str({});
  }

  std::ostringstream out, err;
  // Declared last and so destroyed first, while the streams it was given still exist.
  Simulator simulator{out, err, {}};
};

TEST_F(TwoPluginsTest, ACopyOfALoadedPluginUnderAnotherPathIsRefusedAndChangesNothing) {
  // The same library under a different path, so comparing paths would not find the duplicate; the
  // plug-in's name does.
  const std::filesystem::path copy =
      std::filesystem::temp_directory_path() / "scorewarp_second_copy.so";
  std::filesystem::copy_file(SECOND_PLUGIN_PATH, copy,
                             std::filesystem::copy_options::overwrite_existing);
  try {
    simulator.load(copy.string());
    ADD_FAILURE() << "a second SecondPlugin loaded";
  } catch (const PlainError& e) {
    // The message gives both paths: the one refused and the one the loaded plug-in came from.
    EXPECT_EQ(std::string(e.what()),
              "cannot load plug-in \"" + copy.string() +
                  "\": a plug-in named SecondPlugin is loaded already, from \"" SECOND_PLUGIN_PATH
                  "\"");
  }
  // Removed before the assertion below, which would leave the test early on failure and keep the
  // file.
  std::filesystem::remove(copy);
  ASSERT_EQ(simulator.plugins().size(), 2u);
  // The command must still be answered by the plug-in loaded first, and once only.
  EXPECT_TRUE(simulator.runLine("second_hello")) << err.str();
  EXPECT_EQ(out.str(), "hello from second\n") << "the refused copy ran or replaced something";
}

TEST_F(TwoPluginsTest, HelpListsEachPluginsNamesUnderItsOwnHeadingThenTheHosts) {
  ASSERT_TRUE(simulator.runLine("help")) << err.str();
  const std::string help = out.str();
  // Searches with the "sim: " prefix, so a name that merely appears inside another line's text is
  // not taken for its entry.
  const auto at = [&help](const std::string& text) { return help.find("sim: " + text); };
  const std::size_t scorewarp = at("-- ScorewarpPlugin (Scorewarp Plugin) --");
  const std::size_t second = at("-- SecondPlugin (Second Plugin) --");
  const std::size_t host = at("-- the host --");
  // A heading that is not found gives npos, the largest value, which would satisfy some of the
  // comparisons below; so all three are asserted first.
  ASSERT_NE(scorewarp, std::string::npos) << help;
  ASSERT_NE(second, std::string::npos) << help;
  ASSERT_NE(host, std::string::npos) << help;
  EXPECT_LT(scorewarp, second) << "not in load order";
  EXPECT_LT(second, host) << "the host's before a plug-in's";
  for (const char* name : {"scorewarp - ", "plugin_enabled = "}) {
    EXPECT_GT(at(name), scorewarp) << name;
    // This upper bound also catches a name that is not listed at all, since npos passes the
    // comparison above but not this one.
    EXPECT_LT(at(name), second) << name << " is not under its plug-in";
  }
  for (const char* name : {"second_hello - ", "second_volume = "}) {
    EXPECT_GT(at(name), second) << name;
    EXPECT_LT(at(name), host) << name << " is not under its plug-in";
  }
  EXPECT_GT(at("cl_goalreplay_pov = "), host) << "the host's variable is not under the host";
}

TEST_F(TwoPluginsTest, PluginListNamesEachInLoadOrderWithItsOwnVersion) {
  ASSERT_TRUE(simulator.runLine("plugin list")) << err.str();
  // Adjacent literals and macros are joined at build time, so the version and path macros must be
  // string literals.
  EXPECT_EQ(out.str(), "sim: ScorewarpPlugin \"Scorewarp Plugin\" \"" SCOREWARP_VERSION
                       "\" \"" SCOREWARP_PLUGIN_PATH
                       "\"\n"
                       "sim: SecondPlugin \"Second Plugin\" \"1.0\" \"" SECOND_PLUGIN_PATH "\"\n");
}

TEST(SeveralPlugins, EachUnloadCountsTheHandlesOfItsOwnPluginAlone) {
  std::ostringstream out, err;
  Simulator simulator{out, err, {}};
  // This one stays in memory and keeps a handle to its variable past its unload.
  simulator.load(RESIDENT_PLUGIN_PATH);
  simulator.load(SECOND_PLUGIN_PATH);
  // Run while both plug-ins are loaded, so the resident one's handle exists when SecondPlugin
  // goes; a count over all plug-ins would give 1 instead of 0.
  ASSERT_TRUE(simulator.runLine("kept_value 2")) << err.str();
  ASSERT_TRUE(simulator.runLine("plugin unload SecondPlugin")) << err.str();
  EXPECT_EQ(simulator.lastUnload().handlesHeld, 0) << "the other plug-in's handle was counted";
  EXPECT_EQ(err.str(), "");
  ASSERT_TRUE(simulator.runLine("plugin unload ResidentKeepsHandle"));
  // The same handle is counted now that its own plug-in unloads.
  EXPECT_EQ(simulator.lastUnload().handlesHeld, 1) << "its own handle went uncounted";
}

TEST_F(TwoPluginsTest, UnloadingAllUnloadsTheLastLoadedFirstAndSumsUpWhatTheyLeft) {
  // Reloading moves the plug-in to the end of the load order, which becomes SecondPlugin,
  // ScorewarpPlugin; the unload below runs from the end.
  ASSERT_TRUE(simulator.runLine("plugin reload ScorewarpPlugin")) << err.str();
  out.str({});
  EXPECT_TRUE(simulator.unload());
  EXPECT_FALSE(simulator.loaded());
  // One result stands for both unloads, so a handle left by either plug-in would show here.
  EXPECT_EQ(simulator.lastUnload().handlesHeld, 0);
  EXPECT_FALSE(simulator.lastUnload().failed);
  // The shipped plug-in, reloaded last, went first: its onUnload removed "Zero", which the second
  // plug-in's onUnload then found unbound.
  EXPECT_EQ(out.str(), "") << "a bind was taken at the final unload";
  // The return value says whether there was anything to unload, so a repeated call is harmless and
  // gives false.
  EXPECT_FALSE(simulator.unload()) << "an unload with none loaded did something";
}

}  // namespace
}  // namespace sim
