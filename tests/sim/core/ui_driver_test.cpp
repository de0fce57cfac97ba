// The host's headless Dear ImGui driver on its own, without a plug-in: frames that the drawing
// leaves unbalanced or throws out of, and actions queued before their widget exists.
#include <gtest/gtest.h>
#include <imgui.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Assertions.h"
#include "uidriving/UiDriver.h"

namespace {

// A frame whose drawing leaves a window open, or throws, is still ended, so the host's next
// frame runs.
TEST(UiDriver, FrameLeftOpenDoesNotStopTheNextOne) {
  sim::UiDriver ui;
  EXPECT_EQ(ui.frame([] { ImGui::Begin("Left open"); }).errors,
            std::vector<std::string>{"the drawing left Dear ImGui unbalanced: Recovered from "
                                     "missing End() for 'Left open'"});
  EXPECT_THROW(ui.frame([] {
    ImGui::Begin("Thrower");
    throw std::runtime_error("drawing failed");
  }),
               std::runtime_error);
  bool drawn = false;
  ui.frame([&] {
    drawn = ImGui::Begin("Next");
    ImGui::End();
  });
  EXPECT_TRUE(drawn);
  EXPECT_EQ(ui.frameCount(), 3);
}

// The simulated host may queue a click before the window holding the widget was ever drawn.
TEST(UiDriver, ClickReachesAWindowThatAppearsDuringTheCall) {
  sim::UiDriver ui;
  int draws = 0;
  bool box = false;
  ui.click("Box");
  sim::UiFrameResult result = ui.frame([&] {
    if (++draws < 2) return;
    ImGui::Begin("Late");
    ImGui::Checkbox("Box", &box);
    ImGui::End();
  });
  EXPECT_TRUE(testhost::cleanFrames(result));
  EXPECT_TRUE(box);
}

}  // namespace
