// Load and unload as the host observes them through the recording host.
#include <gtest/gtest.h>

#include "Assertions.h"
#include "FakeHost.h"
#include "PluginLibrary.h"

namespace {

using testhost::Calls;

// Runs load and unload against a recording host and compares the logged calls, their order and the
// handles still held. The fixture adopts an instance but leaves onLoad to the test, so a test can
// also unload with hand-made variables. Calling take() hands over the log so far and starts a new
// one, which separates preparation from the step under test. The parameterised Unload suite reuses
// the fixture with different sets of variables.
class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { plugin = host.adopt(library); }
  void TearDown() override {
    // The test's share goes before deleteMe so that the module's handle is the last owner. Tests
    // that already did both can repeat them without effect.
    plugin.reset();
    library.deleteMe();
  }

  // Declared first and so destroyed last, because the instance's code, its destructor included,
  // lives in the library.
  testhost::PluginLibrary library;
  testhost::RecordingHost host;
  std::shared_ptr<BakkesModPlugin> plugin;
};

TEST_F(Lifecycle, OnLoadMakesItsCallsInOrder) {
  plugin->onLoad();
  EXPECT_EQ(
      host.take(),
      (Calls{
          R"(CVarManagerWrapper::log("Plugin loaded!"))",
          R"(CVarManagerWrapper::setBind("Zero", "scorewarp"))",
          R"(CVarManagerWrapper::setBind("Nine", "toggle_camera"))",
          R"(CVarManagerWrapper::registerCvar("plugin_enabled", "0", "Enable the Plugin", false, true, 0.0, true, 1.0, true) -> CVarWrapper#1)",
          "CVarWrapper#1::addOnValueChanged(<function>)",
          "release CVarWrapper#1",
          R"(CVarManagerWrapper::registerCvar("plugin_bind", "Zero", "Bind the Scorewarp", false, false, 0.0, false, 0.0, true) -> CVarWrapper#2)",
          "release CVarWrapper#2",
          R"(CVarManagerWrapper::registerCvar("camera_bind", "Nine", "Bind the Cmaera Toggle", false, false, 0.0, false, 0.0, true) -> CVarWrapper#3)",
          "release CVarWrapper#3",
          R"(CVarManagerWrapper::registerNotifier("scorewarp", <function>, "Puts the ball in the goal", 0))",
          R"(CVarManagerWrapper::registerNotifier("toggle_camera", <function>, "toggle between DirectorCam and POVCam", 0))",
      }));
  EXPECT_TRUE(testhost::noHandleHeld(host.fake));
}

TEST_F(Lifecycle, ConsoleIsSharedBeforeTheFirstLogLine) {
  // Zero means no line has been logged yet; a live handle counts at least 1, so later lines cannot
  // overwrite the first reading.
  long holdersAtFirstLog = 0;
  host.fake.onLog = [&] {
    if (holdersAtFirstLog == 0) holdersAtFirstLog = host.console.use_count();
  };
  plugin->onLoad();
  // The host's handle, the instance's and the module's copy.
  EXPECT_EQ(holdersAtFirstLog, 3);

  // Destroying the instance gives back one share, taking the count from 3 to 2.
  plugin->onUnload();
  plugin.reset();
  library.deleteMe();
  // The module keeps its copy until the library goes.
  EXPECT_EQ(host.console.use_count(), 2);
}

TEST_F(Lifecycle, EnableCallbackFollowsTheVariable) {
  plugin->onLoad();
  // Writing the field directly bypasses the change callback, which shows that the command tests a
  // flag set by the callback and not the variable itself.
  host.fake.variables.at("plugin_enabled").value = "1";  // stored value, no callback yet
  host.fake.runCommand("toggle_camera");
  EXPECT_TRUE(host.fake.executed.empty()) << "disabled until the callback has run";

  host.fake.setVariable("plugin_enabled", "1");
  host.fake.runCommand("toggle_camera");
  EXPECT_EQ(host.fake.executed.size(), 1u);

  host.fake.setVariable("plugin_enabled", "0");
  host.fake.runCommand("toggle_camera");
  // The list is never cleared here, so a size still at 1 means the disabled command added nothing.
  EXPECT_EQ(host.fake.executed.size(), 1u);
  EXPECT_TRUE(testhost::noHandleHeld(host.fake));
}

struct UnloadCase {
  const char* name;
  // A false flag leaves the variable absent, not empty, and its key below goes unused.
  bool pluginBind;
  bool cameraBind;
  const char* scorewarpKey;
  const char* cameraKey;
  Calls removed;
};

class Unload : public Lifecycle, public ::testing::WithParamInterface<UnloadCase> {};

TEST_P(Unload, RemovesTheBindsTheVariablesName) {
  const UnloadCase& c = GetParam();
  // Since onLoad has not run, the variable does not exist until operator[] creates it.
  if (c.pluginBind) host.fake.variables["plugin_bind"].value = c.scorewarpKey;
  if (c.cameraBind) host.fake.variables["camera_bind"].value = c.cameraKey;
  // Two keys carry the scorewarp command. With plugin_bind at F9 only F9 may be removed, so the
  // key must come from the variable and not from a search of the binds.
  host.fake.binds = {{"F9", "scorewarp"}, {"Nine", "toggle_camera"}, {"Zero", "scorewarp"}};
  host.take();

  plugin->onUnload();

  Calls calls = host.take();
  Calls removes;
  for (const std::string& call : calls) {
    if (call.starts_with("CVarManagerWrapper::removeBind")) removes.push_back(call);
  }
  EXPECT_EQ(removes, c.removed);
  // Both variables are looked up before either is tested.
  ASSERT_GE(calls.size(), 2u);
  // Only the start is compared, because the logged result differs between a found and a missing
  // variable.
  EXPECT_TRUE(calls[0].starts_with(R"(CVarManagerWrapper::getCvar("plugin_bind"))"));
  EXPECT_TRUE(calls[1].starts_with(R"(CVarManagerWrapper::getCvar("camera_bind"))"));
  EXPECT_TRUE(testhost::noHandleHeld(host.fake));
}

// If either variable is missing, neither bind is removed, even the one whose key is known. Equal
// keys are not merged: Zero twice gives two removals. The case names become test names, so they
// must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, Unload,
    ::testing::Values(UnloadCase{"Both",
                                 true,
                                 true,
                                 "F9",
                                 "Nine",
                                 {R"(CVarManagerWrapper::removeBind("F9"))",
                                  R"(CVarManagerWrapper::removeBind("Nine"))"}},
                      UnloadCase{"SameKeyTwice",
                                 true,
                                 true,
                                 "Zero",
                                 "Zero",
                                 {R"(CVarManagerWrapper::removeBind("Zero"))",
                                  R"(CVarManagerWrapper::removeBind("Zero"))"}},
                      UnloadCase{"NoCameraVariable", true, false, "F9", "", {}},
                      UnloadCase{"NoPluginVariable", false, true, "", "Nine", {}},
                      UnloadCase{"Neither", false, false, "", "", {}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(Lifecycle, UnloadWithBothVariablesInOrder) {
  host.fake.variables["plugin_bind"].value = "F9";
  host.fake.variables["camera_bind"].value = "Nine";
  plugin->onUnload();
  // Both keys are read before the first removal, and the handles are released in reverse order of
  // lookup. Numbering starts at 1 because no onLoad has used up handles.
  EXPECT_EQ(host.take(), (Calls{
                             R"(CVarManagerWrapper::getCvar("plugin_bind") -> CVarWrapper#1)",
                             R"(CVarManagerWrapper::getCvar("camera_bind") -> CVarWrapper#2)",
                             R"(CVarWrapper#1::getStringValue() -> "F9")",
                             R"(CVarWrapper#2::getStringValue() -> "Nine")",
                             R"(CVarManagerWrapper::removeBind("F9"))",
                             R"(CVarManagerWrapper::removeBind("Nine"))",
                             "release CVarWrapper#2",
                             "release CVarWrapper#1",
                         }));
}

}  // namespace
