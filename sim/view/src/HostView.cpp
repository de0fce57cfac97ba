#include "HostView.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "core/Simulator.h"

namespace sim {

namespace {

// The layout: arena top left, host and plug-in windows in the right column, console below.
constexpr float kColumn = 800.0f;
constexpr float kConsoleTop = 520.0f;
constexpr float kSettingsHeight = 300.0f;
constexpr float kGap = 6.0f;
constexpr float kLabelRoom = 270.0f;
constexpr float kMinItemWidth = 120.0f;
// How far each plug-in window opened is placed from the one before it.
constexpr float kCascade = 24.0f;

}  // namespace

HostView::HostView(Simulator& simulator)
    : simulator_(simulator), console_(simulator.console().out(), simulator.console().err()) {}

void HostView::drawFrame() { simulator_.drawView(*this); }

std::optional<std::string> HostView::takeTypedLine() {
  std::optional<std::string> line = std::move(typed_);
  typed_.reset();
  return line;
}

bool HostView::takeEscape() {
  ImGuiContext& g = *simulator_.frames().context();
  if (g.OpenPopupStack.empty()) return console_.abandonLine();
  ImGui::SetCurrentContext(&g);
  ImGui::ClosePopupToLevel(g.OpenPopupStack.Size - 1, true);
  return true;
}

bool HostView::beforeSettings() {
  windowsShown_ = windowsDrawn_;
  windowsDrawn_ = 0;
  const float width = static_cast<float>(kWidth);
  const float height = static_cast<float>(kHeight);
  arena_.draw(simulator_.game(), 0.0f, 0.0f, kColumn, kConsoleTop);
  if (std::optional<std::string> line =
          console_.draw(0.0f, kConsoleTop, width, height - kConsoleTop)) {
    typed_ = std::move(line);
  }
  // The host's settings window keeps its place, as the real host's menu does.
  ImGui::SetNextWindowPos({kColumn, 0.0f});
  ImGui::SetNextWindowSize({width - kColumn, kSettingsHeight});
  return settingsShown_;
}

void HostView::settingsHeader(const std::string& settingsName) {
  ImGui::TextColored({0.55f, 0.75f, 1.0f, 1.0f}, "%s", settingsName.c_str());
  ImGui::Separator();
  // Room for the labels beside the panel's widgets; Begin resets the width every frame.
  ImGui::PushItemWidth(std::max(kMinItemWidth, ImGui::GetContentRegionAvail().x - kLabelRoom));
}

void HostView::beforeWindow() {
  // Placed below the settings window whenever it opens (more windows are drawn than in the
  // view's frame before), each plug-in's window a step further than the one drawn before it, so
  // that none hides another; the user may move it from there.
  const int index = windowsDrawn_++;
  if (index < windowsShown_) return;
  const float step = kCascade * static_cast<float>(index);
  ImGui::SetNextWindowPos({kColumn + step, kSettingsHeight + kGap + step});
  ImGui::SetNextWindowSize(
      {static_cast<float>(kWidth) - kColumn, kConsoleTop - kSettingsHeight - 2.0f * kGap});
}

}  // namespace sim
