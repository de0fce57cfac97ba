#pragma once

// The host of the plug-in's UI tests: the plug-in loaded from its library into a recording
// host, its panel and window drawn into the test program's own Dear ImGui context by the
// simulated host's frame protocol (sim::FrameCalls) and worked with the mouse through
// sim::UiDriver. Shared by the panel's and the window's tests.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Assertions.h"
#include "FakeHost.h"
#include "PluginLibrary.h"
#include "core/FrameCalls.h"
#include "uidriving/UiDriver.h"

namespace uitest {

using testhost::Calls;

inline constexpr const char* kScorewarpSelector = "Select key binding for Scorewarp";
inline constexpr const char* kCameraSelector = "Select key binding for Camera Toggle";
inline constexpr const char* kWindowTitle = "Scorewarp Plugin";
inline const std::string kToggleCommand = R"(executeCommand("togglemenu Scorewarp_Plugin", true))";

// The calls that change the host, with each variable handle named by its variable:
// `removeBind("Zero")`, `setBind("Zero", "scorewarp")`, `plugin_bind = "Zero"`,
// `plugin_enabled = 1`, `executeCommand(...)`.
inline Calls effects(const Calls& calls) {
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
inline Calls steadyFrame(const std::string& scorewarpKey, const std::string& cameraKey) {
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

inline std::vector<std::string> lines(const std::string& text) {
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

  // The host's part of a frame around the plug-in's: it places the settings window and keeps
  // the text the panel rendered in `panelText`.
  class Placing : public sim::HostDrawing {
   public:
    explicit Placing(Ui& ui) : ui_(ui) {}
    bool beforeSettings() override {
      ImGui::SetNextWindowPos(ImVec2(20, 20), ImGuiCond_FirstUseEver);
      ImGui::SetNextWindowSize(ImVec2(600, 300), ImGuiCond_FirstUseEver);
      return true;
    }
    void settingsHeader(const std::string&) override {}
    void beforeWindow() override {}
    // A frame the driver logs to list the widgets drawn (for what a UI action that found
    // nothing names) already has a log running: the panel text stays the last frame's.
    void drawPanel(const std::function<void()>& panel) override {
      if (ImGui::GetCurrentContext()->LogEnabled) {
        panel();
      } else {
        ui_.panelText = ui_.ui.renderedText(panel);
      }
    }

   private:
    Ui& ui_;
  };

  // The host's drawing in one frame, by the simulated host's own frame protocol: the panel in
  // the host's settings window, under the title the host gives it, and the window when
  // `showWindow` is set. A call that fails is the test's failure.
  void drawHost() {
    Placing placing(*this);
    sim::FrameCalls calls(
        {{"", 0, settings, window}}, reinterpret_cast<std::uintptr_t>(ui.context()), ui,
        [this](const PluginWindow&) { return showWindow; }, &placing);
    calls.drawFrame();
    for (const std::string& failure : calls.failures()) ADD_FAILURE() << failure;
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

}  // namespace uitest
