#include "HostView.h"

#include <imgui.h>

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

}  // namespace

HostView::HostView(Simulator& simulator)
    : simulator_(simulator), console_(simulator.console().out(), simulator.console().err()) {}

void HostView::drawFrame() { simulator_.drawView(*this); }

std::optional<std::string> HostView::takeTypedLine() {
  std::optional<std::string> line = std::move(typed_);
  typed_.reset();
  return line;
}

bool HostView::beforeSettings() {
  windowShown_ = windowDrawn_;
  windowDrawn_ = false;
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
  // Placed below the settings window whenever it opens; the user may move it from there.
  if (!windowShown_) {
    ImGui::SetNextWindowPos({kColumn, kSettingsHeight + kGap});
    ImGui::SetNextWindowSize(
        {static_cast<float>(kWidth) - kColumn, kConsoleTop - kSettingsHeight - 2.0f * kGap});
  }
  windowDrawn_ = true;
}

}  // namespace sim
