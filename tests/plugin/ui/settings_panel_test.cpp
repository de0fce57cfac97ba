// The settings panel, drawn by the loaded plug-in into the test program's own Dear ImGui
// context and worked with the mouse through sim::UiDriver.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "Assertions.h"
#include "BindableKeys.h"
#include "UiHost.h"

namespace uitest {
namespace {

TEST_F(Ui, FirstFrameBindsTheStartKeysAndShowsThem) {
  std::vector<Calls> frames = run();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0], (Calls{
                           R"(CVarManagerWrapper::getCvar("plugin_enabled") -> CVarWrapper#4)",
                           "CVarWrapper#4::getBoolValue() -> false",
                           R"(CVarManagerWrapper::removeBind("Zero"))",
                           R"(CVarManagerWrapper::setBind("Zero", "scorewarp"))",
                           R"(CVarManagerWrapper::removeBind("Nine"))",
                           R"(CVarManagerWrapper::setBind("Nine", "toggle_camera"))",
                           R"(CVarManagerWrapper::getCvar("plugin_bind") -> CVarWrapper#5)",
                           R"(CVarManagerWrapper::getCvar("camera_bind") -> CVarWrapper#6)",
                           R"(CVarWrapper#5::setValue("Zero"))",
                           R"(CVarWrapper#6::setValue("Nine"))",
                           "release CVarWrapper#6",
                           "release CVarWrapper#5",
                           "release CVarWrapper#4",
                       }));
  // Dear ImGui's text log writes a selector's preview in braces before its label.
  EXPECT_EQ(lines(panelText),
            (std::vector<std::string>{
                "Plugin settings",
                "[ ] Enable plugin",
                "{ Zero } Select key binding for Scorewarp",
                "{ Nine } Select key binding for Camera Toggle",
                "(Check out the Bindings-Tab to not overwrite any active bindings)",
            }));
  EXPECT_TRUE(testhost::noHandleHeld(host.fake));
}

TEST_F(Ui, EnableBoxWritesTheVariableOnlyInTheFrameOfTheClick) {
  run();
  ui.click("Enable plugin");
  std::vector<std::string> writes = enableWrites();
  ASSERT_TRUE(testhost::cleanFrames(result));
  EXPECT_EQ(writes, onlyInLast<std::string>(writes.size(), "1", ""));
  EXPECT_NE(panelText.find("[x] Enable plugin"), std::string::npos);
  // The variable's change callback has enabled the commands.
  host.fake.runCommand("toggle_camera");
  EXPECT_EQ(host.fake.executed, Calls{"toggle cl_goalreplay_pov 0 1"});

  EXPECT_EQ(enableWrites(), std::vector<std::string>{""}) << "the pointer resting on the box";

  ui.click("Enable plugin");
  writes = enableWrites();
  ASSERT_TRUE(testhost::cleanFrames(result));
  EXPECT_EQ(writes, onlyInLast<std::string>(writes.size(), "0", ""));
  EXPECT_NE(panelText.find("[ ] Enable plugin"), std::string::npos);
  EXPECT_TRUE(testhost::noHandleHeld(host.fake));
}

TEST_F(Ui, ConsoleChangeShowsInTheBoxOnTheNextFrame) {
  run();
  host.fake.setVariable("plugin_enabled", "1");
  std::vector<Calls> frames = runEffects();
  EXPECT_NE(panelText.find("[x] Enable plugin"), std::string::npos);
  EXPECT_EQ(frames, std::vector<Calls>{steadyFrame("Zero", "Nine")})
      << "the panel writes nothing back";
}

TEST_F(Ui, SelectorListsTheKeyTableInOrder) {
  run();
  ui.click(kCameraSelector);
  run();
  ASSERT_TRUE(testhost::cleanFrames(result));
  run();  // the row list is open
  // The capture runs into the open row list and ends with it: its rows follow the label.
  const std::string marker = std::string(kCameraSelector) + " ";
  const std::size_t start = panelText.find(marker);
  ASSERT_NE(start, std::string::npos) << panelText;
  EXPECT_EQ(lines(panelText.substr(start + marker.size())), testhost::kSelectorRows);
}

// A row picked in one of the selectors, and what the host holds after it.
struct Pick {
  const char* name;  // the case, for the test's name
  const char* selector;
  const char* row;
  Calls pickFrame;  // the effects of the frame in which the row is picked
  // The rows the selectors show from then on, and the binds the host holds.
  const char* scorewarpKey;
  const char* cameraKey;
  std::map<std::string, std::string> binds;
};

void PrintTo(const Pick& pick, std::ostream* out) { *out << pick.name; }

class PickingARow : public Ui, public testing::WithParamInterface<Pick> {};

// The old key's bind goes before the selector, the new key is bound after it, in the frame of
// the pick; the frames before it and after it are steady.
TEST_P(PickingARow, RebindsTheCommandInThatFrame) {
  const Pick& pick = GetParam();
  run();
  ui.select(pick.selector, pick.row);
  std::vector<Calls> frames = runEffects();
  ASSERT_TRUE(testhost::cleanFrames(result));
  for (size_t i = 0; i + 1 < frames.size(); ++i) {
    EXPECT_EQ(frames[i], steadyFrame("Zero", "Nine")) << "frame " << i;
  }
  EXPECT_EQ(frames.back(), pick.pickFrame);

  frames = runEffects();
  EXPECT_EQ(frames, std::vector<Calls>{steadyFrame(pick.scorewarpKey, pick.cameraKey)});
  EXPECT_NE(panelText.find(std::string("{ ") + pick.row + " } " + pick.selector), std::string::npos)
      << panelText;
  EXPECT_EQ(host.fake.binds, pick.binds);
  EXPECT_TRUE(testhost::noHandleHeld(host.fake));
}

const Pick kPicks[] = {
    {"AnotherKeyForTheScorewarp",
     kScorewarpSelector,
     "F9",
     {R"(removeBind("Zero"))", R"(setBind("F9", "scorewarp"))", R"(removeBind("Nine"))",
      R"(setBind("Nine", "toggle_camera"))", R"(plugin_bind = "F9")", R"(camera_bind = "Nine")"},
     "F9",
     "Nine",
     {{"F9", "scorewarp"}, {"Nine", "toggle_camera"}}},
    // Both selectors on one key leave it on the camera toggle.
    {"OneKeyForBothLeavesItOnTheCameraToggle",
     kCameraSelector,
     "Zero",
     {R"(removeBind("Zero"))", R"(setBind("Zero", "scorewarp"))", R"(removeBind("Nine"))",
      R"(setBind("Zero", "toggle_camera"))", R"(plugin_bind = "Zero")", R"(camera_bind = "Zero")"},
     "Zero",
     "Zero",
     {{"Zero", "toggle_camera"}}},
};
INSTANTIATE_TEST_SUITE_P(Ui, PickingARow, testing::ValuesIn(kPicks),
                         [](const testing::TestParamInfo<Pick>& pick) {
                           return std::string(pick.param.name);
                         });

TEST_F(Ui, MissingEnableVariableDrawsNothingAndCallsNothingElse) {
  host.fake.variables.erase("plugin_enabled");
  ui.click("Enable plugin");
  std::vector<Calls> frames = run();
  EXPECT_EQ(result.errors, Calls{R"(no widget labelled "Enable plugin" (no widgets drawn))"});
  for (const Calls& frame : frames) {
    EXPECT_EQ(frame,
              (Calls{R"(CVarManagerWrapper::getCvar("plugin_enabled") -> CVarWrapper(empty))"}));
  }
  EXPECT_EQ(panelText.find_first_not_of('\n'), std::string::npos) << panelText;
}

TEST_F(Ui, MissingCameraVariableKeepsTheBindsAndWritesNoVariable) {
  host.fake.variables.erase("camera_bind");
  std::vector<Calls> frames = runEffects();
  EXPECT_EQ(frames, (std::vector<Calls>{{
                        R"(removeBind("Zero"))",
                        R"(setBind("Zero", "scorewarp"))",
                        R"(removeBind("Nine"))",
                        R"(setBind("Nine", "toggle_camera"))",
                    }}));
  EXPECT_EQ(host.fake.variables.at("plugin_bind").value, "Zero");
  EXPECT_TRUE(testhost::noHandleHeld(host.fake));
}

// Also picks the first and the last row; the last one is scrolled into view with the wheel.
TEST_F(Ui, NewInstanceInTheSameLibraryKeepsTheSelectedRows) {
  run();
  ui.select(kScorewarpSelector, "One");
  ui.select(kCameraSelector, "XboxTypeS_A");
  run();
  ASSERT_TRUE(testhost::cleanFrames(result));

  plugin->onUnload();
  plugin.reset();
  library.deleteMe();
  ASSERT_NO_FATAL_FAILURE(loadInstance());

  EXPECT_EQ(runEffects(), std::vector<Calls>{steadyFrame("One", "XboxTypeS_A")});
  EXPECT_NE(panelText.find("{ One } Select key binding for Scorewarp"), std::string::npos);
  EXPECT_NE(panelText.find("{ XboxTypeS_A } Select key binding for Camera Toggle"),
            std::string::npos);
}

// The plug-in carries its own Dear ImGui, hidden from the host: the host's copy creates the
// context, and the plug-in's copy draws into it once handed the address.
TEST_F(Ui, PluginDrawsIntoTheHostsContextWithItsOwnDearImGui) {
  EXPECT_EQ(library.symbol("GImGui"), nullptr);
  EXPECT_EQ(library.symbol("_ZN5ImGui5BeginEPKcPbi"), nullptr);  // ImGui::Begin

  ImGuiContext* hostCurrentWhilePluginDrew = ui.context();
  window->windowOpened();
  ui.frame([&] {
    // The host's copy has no current context while the plug-in draws; had the plug-in used
    // the host's copy, it would have set this one or crashed.
    ImGui::SetCurrentContext(nullptr);
    window->setUiContext(reinterpret_cast<std::uintptr_t>(ui.context()));
    window->drawWindow();
    hostCurrentWhilePluginDrew = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(ui.context());
  });
  EXPECT_EQ(hostCurrentWhilePluginDrew, nullptr);
  ImGuiWindow* drawn = ImGui::FindWindowByName(kWindowTitle);
  ASSERT_NE(drawn, nullptr);
  EXPECT_TRUE(drawn->Active);
}

// What the driver reports when a queued action has nothing to act on; the simulated host's
// console prints these lines.
TEST_F(Ui, DriverReportsWhatItCannotFind) {
  run();
  ui.click("Enable");
  ui.select(kScorewarpSelector, "F10");
  ui.select("Plugin settings", "F9");
  ui.close(sim::Frames::kSettingsTitle);
  ui.close(kWindowTitle);
  std::vector<Calls> frames = runEffects();
  EXPECT_EQ(result.errors,
            (Calls{
                R"(no widget labelled "Enable" (widgets drawn: "Enable plugin", )"
                R"("Select key binding for Scorewarp", "Select key binding for Camera Toggle"))",
                R"(the selector "Select key binding for Scorewarp" has no row "F10" (rows: "F11", )"
                R"("F12", "F7", "F8", "F9", "One", "Two", "Four" and 30 more))",
                R"(no selector labelled "Plugin settings" (selectors drawn: )"
                R"("Select key binding for Scorewarp", "Select key binding for Camera Toggle"))",
                R"(the window "BakkesMod Settings" has no close button)",
                R"(no window titled "Scorewarp Plugin" (windows drawn: "BakkesMod Settings"))",
            }));
  EXPECT_EQ(static_cast<int>(frames.size()), result.frames);
  for (const Calls& frame : frames) EXPECT_EQ(frame, steadyFrame("Zero", "Nine"));
}

}  // namespace
}  // namespace uitest
