// The plug-in's own window: opened and closed by the host, closed by its close button, and
// whether it wants the game's input.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <vector>

#include "Assertions.h"
#include "UiHost.h"

namespace uitest {
namespace {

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
    EXPECT_TRUE(testhost::cleanFrames(result));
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
  ASSERT_TRUE(testhost::cleanFrames(result));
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
  ASSERT_TRUE(testhost::cleanFrames(result));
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

}  // namespace
}  // namespace uitest
