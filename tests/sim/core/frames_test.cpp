// The host's frames around drawing of its own that fails: the frame is ended and the next one
// draws.
#include <gtest/gtest.h>
#include <imgui.h>

#include <sstream>
#include <stdexcept>
#include <string>

#include "console/Console.h"
#include "core/Frames.h"
#include "core/PluginSlot.h"

namespace {

// The host's view, whose drawing throws in the frames it is told to.
class FailingView : public sim::HostDrawing {
 public:
  bool fail = true;
  int settingsDrawn = 0;

  bool beforeSettings() override {
    ImGui::Begin("View");
    ImGui::PushStyleVar(ImGuiStyleVar_Alpha, 0.5f);
    if (fail) throw std::runtime_error("the view failed");
    ImGui::PopStyleVar();
    ImGui::End();
    ++settingsDrawn;
    return true;
  }
  void settingsHeader(const std::string&) override {}
  void beforeWindow() override {}
};

TEST(Frames, AFrameLeftByAnExceptionLetsTheNextOneDraw) {
  std::ostringstream out;
  std::ostringstream err;
  sim::Console console{out, err};
  sim::Frames frames(console);
  FailingView view;
  EXPECT_THROW(frames.draw({}, 1, &view), std::runtime_error);
  view.fail = false;
  frames.draw({}, 2, &view);
  EXPECT_EQ(view.settingsDrawn, 2);
  EXPECT_EQ(err.str(), "");
}

}  // namespace
