// The settings panel and the plug-in window, drawn by the loaded plug-in into the test
// program's own Dear ImGui context and worked with the mouse through sim::UiDriver.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <regex>
#include <sstream>

#include "BindableKeys.h"
#include "FakeHost.h"
#include "PluginLibrary.h"
#include "UiDriver.h"

namespace {

using Calls = std::vector<std::string>;

constexpr const char* kScorewarpSelector = "Select key binding for Scorewarp";
constexpr const char* kCameraSelector = "Select key binding for Camera Toggle";
constexpr const char* kWindowTitle = "Scorewarp Plugin";
const std::string kToggleCommand = R"(executeCommand("togglemenu Scorewarp_Plugin", true))";

// The calls that change the host, with each variable handle named by its variable:
// `removeBind("Zero")`, `setBind("Zero", "scorewarp")`, `plugin_bind = "Zero"`,
// `plugin_enabled = 1`, `executeCommand(...)`.
Calls effects(const Calls& calls) {
  static const std::regex getCvar(R"re(CVarManagerWrapper::getCvar\("(\w+)"\) -> (\S+))re");
  static const std::regex setValue(R"re((CVarWrapper#\d+)::setValue\((.*)\))re");
  static const std::regex change(
      R"re(CVarManagerWrapper::((?:removeBind|setBind|executeCommand)\(.*))re");
  std::map<std::string, std::string> names;
  Calls out;
  std::smatch m;
  for (const std::string& call : calls) {
    if (std::regex_match(call, m, getCvar)) {
      names[m[2]] = m[1];
    } else if (std::regex_match(call, m, setValue)) {
      out.push_back(names[m[1]] + " = " + m[2].str());
    } else if (std::regex_match(call, m, change)) {
      out.push_back(m[1]);
    }
  }
  return out;
}

// The panel's effects in a frame where the selectors show `scorewarpKey` and `cameraKey` and
// nothing changes.
Calls steadyFrame(const std::string& scorewarpKey, const std::string& cameraKey) {
  return {
      "removeBind(\"" + scorewarpKey + "\")",   "setBind(\"" + scorewarpKey + "\", \"scorewarp\")",
      "removeBind(\"" + cameraKey + "\")",      "setBind(\"" + cameraKey + "\", \"toggle_camera\")",
      "plugin_bind = \"" + scorewarpKey + "\"", "camera_bind = \"" + cameraKey + "\"",
  };
}

// `frames` values, all `other` but the last, which is `last`.
template <typename T>
std::vector<T> onlyInLast(std::size_t frames, T last, T other) {
  std::vector<T> out(frames, other);
  if (!out.empty()) out.back() = last;
  return out;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// A host with the plug-in loaded: its settings window shows the panel, and its own window is
// drawn when `showWindow` is set.
class Ui : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(loadInstance()); }
  void TearDown() override {
    plugin.reset();
    library.deleteMe();
  }

  void loadInstance() {
    plugin = host.adopt(library);
    plugin->onLoad();
    // The host reaches the other two interfaces across the library boundary.
    settings = dynamic_cast<PluginSettingsWindow*>(plugin.get());
    window = dynamic_cast<PluginWindow*>(plugin.get());
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(window, nullptr);
    host.take();
  }

  // The host's drawing in one frame; `panelText` receives the text the panel rendered.
  void drawHost() {
    settings->setUiContext(reinterpret_cast<std::uintptr_t>(ui.context()));
    ImGui::SetNextWindowPos(ImVec2(20, 20), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(600, 300), ImGuiCond_FirstUseEver);
    ImGui::Begin("Settings");
    panelText = ui.renderedText([&] { settings->drawSettings(); });
    ImGui::End();
    if (showWindow) {
      window->setUiContext(reinterpret_cast<std::uintptr_t>(ui.context()));
      window->drawWindow();
    }
  }

  // Runs ui.frame with the host's drawing; returns the recorded calls of each frame it ran.
  std::vector<Calls> run() {
    std::vector<Calls> frames;
    result = ui.frame([&] {
      host.take();
      drawHost();
      frames.push_back(host.take());
    });
    return frames;
  }

  // Runs ui.frame and returns the effects of each frame it ran.
  std::vector<Calls> runEffects() {
    std::vector<Calls> out;
    for (const Calls& frame : run()) out.push_back(effects(frame));
    return out;
  }

  // What the panel wrote to plugin_enabled in each frame of the call ("" for nothing).
  std::vector<std::string> enableWrites() {
    std::vector<std::string> out;
    for (const Calls& frame : runEffects()) {
      std::string written;
      for (const std::string& effect : frame) {
        if (effect.starts_with("plugin_enabled = ")) written += effect.substr(17);
      }
      out.push_back(written);
    }
    return out;
  }

  static int count(const std::vector<Calls>& frames, const std::string& effect) {
    int n = 0;
    for (const Calls& frame : frames)
      n += static_cast<int>(std::count(frame.begin(), frame.end(), effect));
    return n;
  }

  testhost::PluginLibrary library;
  testhost::RecordingHost host;
  sim::UiDriver ui;
  std::shared_ptr<BakkesModPlugin> plugin;
  PluginSettingsWindow* settings = nullptr;
  PluginWindow* window = nullptr;
  bool showWindow = false;
  std::string panelText;
  sim::UiFrameResult result;
};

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
  EXPECT_EQ(host.fake.liveReferences(), 0);
}

TEST_F(Ui, EnableBoxWritesTheVariableOnlyInTheFrameOfTheClick) {
  run();
  ui.click("Enable plugin");
  std::vector<std::string> writes = enableWrites();
  ASSERT_TRUE(result.ok()) << result.errors[0];
  EXPECT_EQ(writes, onlyInLast<std::string>(writes.size(), "1", ""));
  EXPECT_NE(panelText.find("[x] Enable plugin"), std::string::npos);
  // The variable's change callback has enabled the commands.
  host.fake.runCommand("toggle_camera");
  EXPECT_EQ(host.fake.executed, Calls{"toggle cl_goalreplay_pov 0 1"});

  EXPECT_EQ(enableWrites(), std::vector<std::string>{""}) << "the pointer resting on the box";

  ui.click("Enable plugin");
  writes = enableWrites();
  ASSERT_TRUE(result.ok()) << result.errors[0];
  EXPECT_EQ(writes, onlyInLast<std::string>(writes.size(), "0", ""));
  EXPECT_NE(panelText.find("[ ] Enable plugin"), std::string::npos);
  EXPECT_EQ(host.fake.liveReferences(), 0);
}

TEST_F(Ui, ConsoleChangeShowsInTheBoxOnTheNextFrame) {
  run();
  host.fake.setVariable("plugin_enabled", "1");
  std::vector<Calls> frames = runEffects();
  EXPECT_NE(panelText.find("[x] Enable plugin"), std::string::npos);
  EXPECT_EQ(frames, std::vector<Calls>{steadyFrame("Zero", "Nine")})
      << "the panel writes nothing back";
}

TEST_F(Ui, PickingARowRebindsTheCommandInThatFrame) {
  run();
  ui.select(kScorewarpSelector, "F9");
  std::vector<Calls> frames = runEffects();
  ASSERT_TRUE(result.ok()) << result.errors[0];
  for (size_t i = 0; i + 1 < frames.size(); ++i) {
    EXPECT_EQ(frames[i], steadyFrame("Zero", "Nine")) << "frame " << i;
  }
  // The old key's bind goes before the selector, the new key is bound after it.
  EXPECT_EQ(frames.back(), (Calls{
                               R"(removeBind("Zero"))",
                               R"(setBind("F9", "scorewarp"))",
                               R"(removeBind("Nine"))",
                               R"(setBind("Nine", "toggle_camera"))",
                               R"(plugin_bind = "F9")",
                               R"(camera_bind = "Nine")",
                           }));

  frames = runEffects();
  EXPECT_EQ(frames, std::vector<Calls>{steadyFrame("F9", "Nine")});
  EXPECT_NE(panelText.find("{ F9 } Select key binding for Scorewarp"), std::string::npos);
  EXPECT_EQ(host.fake.binds,
            (std::map<std::string, std::string>{{"F9", "scorewarp"}, {"Nine", "toggle_camera"}}));
  EXPECT_EQ(host.fake.liveReferences(), 0);
}

TEST_F(Ui, SelectorListsTheKeyTableInOrder) {
  run();
  ui.click(kCameraSelector);
  run();
  ASSERT_TRUE(result.ok()) << result.errors[0];
  run();  // the row list is open
  // The capture runs into the open row list and ends with it: its rows follow the label.
  const std::string marker = std::string(kCameraSelector) + " ";
  const std::size_t start = panelText.find(marker);
  ASSERT_NE(start, std::string::npos) << panelText;
  EXPECT_EQ(lines(panelText.substr(start + marker.size())), testhost::kSelectorRows);
}

TEST_F(Ui, BothSelectorsOnOneKeyLeaveItOnTheCameraToggle) {
  run();
  ui.select(kCameraSelector, "Zero");
  std::vector<Calls> frames = runEffects();
  ASSERT_TRUE(result.ok()) << result.errors[0];
  EXPECT_EQ(frames.back(), (Calls{
                               R"(removeBind("Zero"))",
                               R"(setBind("Zero", "scorewarp"))",
                               R"(removeBind("Nine"))",
                               R"(setBind("Zero", "toggle_camera"))",
                               R"(plugin_bind = "Zero")",
                               R"(camera_bind = "Zero")",
                           }));
  frames = runEffects();
  EXPECT_EQ(frames, std::vector<Calls>{steadyFrame("Zero", "Zero")});
  EXPECT_EQ(host.fake.binds, (std::map<std::string, std::string>{{"Zero", "toggle_camera"}}));
}

TEST_F(Ui, MissingEnableVariableDrawsNothingAndCallsNothingElse) {
  host.fake.variables.erase("plugin_enabled");
  ui.click("Enable plugin");
  std::vector<Calls> frames = run();
  EXPECT_EQ(result.errors, Calls{R"(no widget labelled "Enable plugin")"});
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
  EXPECT_EQ(host.fake.liveReferences(), 0);
}

// Also picks the first and the last row; the last one is scrolled into view with the wheel.
TEST_F(Ui, NewInstanceInTheSameLibraryKeepsTheSelectedRows) {
  run();
  ui.select(kScorewarpSelector, "One");
  ui.select(kCameraSelector, "XboxTypeS_A");
  run();
  ASSERT_TRUE(result.ok()) << result.errors[0];

  plugin->onUnload();
  plugin.reset();
  library.deleteMe();
  ASSERT_NO_FATAL_FAILURE(loadInstance());

  EXPECT_EQ(runEffects(), std::vector<Calls>{steadyFrame("One", "XboxTypeS_A")});
  EXPECT_NE(panelText.find("{ One } Select key binding for Scorewarp"), std::string::npos);
  EXPECT_NE(panelText.find("{ XboxTypeS_A } Select key binding for Camera Toggle"),
            std::string::npos);
}

// The window tests draw the plug-in's window every frame and leave the panel's calls out.
class Window : public Ui {
 protected:
  void SetUp() override {
    Ui::SetUp();
    showWindow = true;
  }
  std::vector<int> commandsPerFrame() {
    std::vector<int> out;
    for (const Calls& frame : runEffects()) out.push_back(count({frame}, kToggleCommand));
    // Every Begin of the window had its End.
    EXPECT_TRUE(result.ok()) << result.errors[0];
    return out;
  }
};

TEST_F(Window, OpenWindowSendsNothing) {
  window->windowOpened();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(commandsPerFrame(), std::vector<int>{0});
  ImGuiWindow* drawn = ImGui::FindWindowByName(kWindowTitle);
  ASSERT_NE(drawn, nullptr);
  EXPECT_TRUE(drawn->Active);
  EXPECT_TRUE(host.fake.executed.empty());
}

TEST_F(Window, CloseButtonOnTheExpandedWindowTogglesInThatCall) {
  window->windowOpened();
  run();
  ui.close(kWindowTitle);
  std::vector<int> perFrame = commandsPerFrame();
  ASSERT_TRUE(result.ok()) << result.errors[0];
  EXPECT_EQ(perFrame, onlyInLast(perFrame.size(), 1, 0));
  EXPECT_EQ(host.fake.executed, Calls{"togglemenu Scorewarp_Plugin"});

  // Until the host reports the window opened again, every shown frame asks to close it.
  EXPECT_EQ(commandsPerFrame(), std::vector<int>{1});
  window->windowOpened();
  EXPECT_EQ(commandsPerFrame(), std::vector<int>{0});
}

TEST_F(Window, CloseButtonOnTheCollapsedWindowTogglesOnceItIsExpanded) {
  window->windowOpened();
  run();
  ImGui::SetWindowCollapsed(kWindowTitle, true);
  run();
  ui.close(kWindowTitle);
  std::vector<int> perFrame = commandsPerFrame();
  ASSERT_TRUE(result.ok()) << result.errors[0];
  EXPECT_EQ(perFrame, std::vector<int>(perFrame.size(), 0));
  EXPECT_EQ(commandsPerFrame(), std::vector<int>{0}) << "still collapsed";

  ImGui::SetWindowCollapsed(kWindowTitle, false);
  EXPECT_EQ(commandsPerFrame(), std::vector<int>{1});
}

TEST_F(Window, ShownWhileClosedAsksToCloseInThatCall) {
  // The host draws the window without having reported it opened.
  EXPECT_EQ(commandsPerFrame(), std::vector<int>{1});
}

TEST_F(Window, BlocksGameInputFollowsTheCaptureFlags) {
  run();
  struct Case {
    bool mouse;
    bool keyboard;
  };
  for (Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    ImGuiIO& io = ImGui::GetIO();
    io.WantCaptureMouse = c.mouse;
    io.WantCaptureKeyboard = c.keyboard;
    EXPECT_EQ(window->blocksGameInput(), c.mouse || c.keyboard)
        << "mouse " << c.mouse << ", keyboard " << c.keyboard;
  }

  // With real input: the pointer over the settings window, then away from every window.
  ui.moveMouse(ImVec2(300, 150));
  run();
  EXPECT_TRUE(window->blocksGameInput());
  ui.moveMouse(ImVec2(1200, 700));
  run();
  EXPECT_FALSE(window->blocksGameInput());
}

TEST_F(Window, NamesAndOverlayDoNotDependOnTheWindowState) {
  for (int state = 0; state < 3; ++state) {
    if (state == 1) window->windowOpened();
    if (state == 2) window->windowClosed();
    EXPECT_EQ(window->titleText(), "Scorewarp Plugin");
    EXPECT_EQ(window->menuKey(), "Scorewarp_Plugin");
    EXPECT_TRUE(window->isOverlay());
    EXPECT_EQ(settings->settingsName(), "ScorewarpPlugin");
  }
  EXPECT_TRUE(host.take().empty());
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
  ui.close("Settings");
  ui.close(kWindowTitle);
  std::vector<Calls> frames = runEffects();
  EXPECT_EQ(result.errors,
            (Calls{
                R"(no widget labelled "Enable")",
                R"(the selector "Select key binding for Scorewarp" has no row "F10")",
                R"(no selector labelled "Plugin settings")",
                R"(the window "Settings" has no close button)",
                R"(no window titled "Scorewarp Plugin")",
            }));
  EXPECT_EQ(static_cast<int>(frames.size()), result.frames);
  for (const Calls& frame : frames) EXPECT_EQ(frame, steadyFrame("Zero", "Nine"));
}

}  // namespace
