// Escape in the live window, worked on the host's view without a display: what it closes before
// the window, in its order.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "Assertions.h"
#include "HostView.h"
#include "core/Simulator.h"

namespace {

int popupsOpen(sim::Simulator& simulator) {
  return simulator.frames().context()->OpenPopupStack.Size;
}

// The pointer held down over (x, y) for a frame of the view, then let go over it for another.
void clickAt(sim::HostView& view, ImVec2 at) {
  for (bool down : {true, false}) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = at;
    io.MouseDown[0] = down;
    view.drawFrame();
  }
}

TEST(LiveWindowEscape, ClosesAnOpenSelectorThenAbandonsATypedLineAndOnlyThenTheWindow) {
  testhost::LoadedSimulator host;
  sim::HostView view(host.simulator);
  ASSERT_TRUE(host.run("plugin_enabled 1"));
  ASSERT_TRUE(host.run("ui_click \"Select key binding for Scorewarp\""));
  view.drawFrame();
  ASSERT_EQ(popupsOpen(host.simulator), 1) << "the selector's rows did not open";
  EXPECT_TRUE(view.takeEscape()) << "Escape closed the window over an open selector";
  view.drawFrame();
  EXPECT_EQ(popupsOpen(host.simulator), 0) << "the selector's rows are still open";

  // The pointer is the window's from here: a click in the console pane's input line, a letter.
  host.simulator.frames().setLivePointer(true);
  ImGui::SetCurrentContext(host.simulator.frames().context());
  clickAt(view, {640.0f, static_cast<float>(sim::HostView::kHeight) - 18.0f});
  ImGui::GetIO().AddInputCharacter('e');
  view.drawFrame();
  ASSERT_TRUE(ImGui::GetIO().WantTextInput) << "the console pane's input line took no click";
  ASSERT_EQ(popupsOpen(host.simulator), 0);
  EXPECT_TRUE(view.takeEscape()) << "Escape closed the window over a typed line";
  // The frame that abandons it; Dear ImGui's flag tells in a frame what the one before wanted.
  for (int frame = 0; frame < 3; ++frame) view.drawFrame();
  EXPECT_FALSE(ImGui::GetIO().WantTextInput) << "the abandoned line still takes the keys";
  EXPECT_FALSE(view.takeEscape()) << "nothing is open, yet Escape left the window open";
  host.simulator.frames().setLivePointer(false);
}

}  // namespace
