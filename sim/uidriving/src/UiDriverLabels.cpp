// What a UI action that found nothing is told is there. The labels are those ui_list prints:
// candidates read from the text Dear ImGui logs while a frame is drawn (core/UiLogLines.h), each
// kept only when a frame finds a widget by it as the action would.
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <imgui_internal.h>

#include <algorithm>
#include <optional>

#include "base/Suggest.h"
#include "text/Escape.h"
#include "uidriving/UiDriver.h"
#include "uidriving/UiLogLines.h"

namespace sim {

namespace {

// The frame time of the driver's own frames (as UiDriver.cpp's).
constexpr float kLabelFrameTime = 1.0f / 60.0f;
// Labels a message names; the rest are counted.
constexpr std::size_t kNamedLabels = 8;
// Frames the listing may spend trying candidates.
constexpr int kMaxProbes = 256;

}  // namespace

void UiDriver::logWindow() {
  if (!logging_) return;
  windowsLogged_ = true;
  ImGui::LogToClipboard();
}

std::vector<std::string> UiDriver::widgetLabels(bool selectorsOnly, const Draw& draw) {
  ImGuiContext& g = *context_;
  captured_.clear();
  logging_ = true;
  windowsLogged_ = false;
  try {
    runFrame(draw, kLabelFrameTime);
  } catch (...) {
    logging_ = false;
    throw;
  }
  logging_ = false;
  std::string text = std::move(captured_);
  std::erase(text, '\r');

  std::vector<std::string> labels;
  int tries = kMaxProbes;
  std::optional<LogReading::Kind> only;
  if (selectorsOnly) only = LogReading::Kind::Selector;
  for (const LoggedWindow& logged : splitByWindow(text, g)) {
    ImGuiWindow* window = logged.window;
    auto found = [&](const LogReading& reading) {
      return locate(window, ImHashStr(reading.label.c_str(), 0, window->ID), draw);
    };
    for (const LogReading& reading : widgetsIn(logged, found, tries, only).found) {
      if (std::find(labels.begin(), labels.end(), reading.label) == labels.end()) {
        labels.push_back(reading.label);
      }
    }
  }
  return labels;
}

std::string UiDriver::drawnLabels(Action::Kind kind, const std::string& wanted, const Draw& draw) {
  std::vector<std::string> labels;
  if (kind == Action::Kind::Close) {
    for (ImGuiWindow* window : context_->Windows) {
      if (scriptVisible(*window)) labels.emplace_back(window->Name);
    }
  } else {
    labels = widgetLabels(kind == Action::Kind::Select, draw);
    // A host whose drawing marks no window for the log leaves nothing to tell.
    if (!windowsLogged_) return {};
  }
  const char* what = kind == Action::Kind::Close    ? "windows"
                     : kind == Action::Kind::Select ? "selectors"
                                                    : "widgets";
  if (labels.empty()) return fmt::format(" (no {} drawn)", what);
  // Nearest first; equally near ones in drawing order.
  std::stable_sort(labels.begin(), labels.end(), [&wanted](const auto& a, const auto& b) {
    return nameDistance(a, wanted) < nameDistance(b, wanted);
  });
  std::vector<std::string> named;
  for (std::size_t i = 0; i < labels.size() && i < kNamedLabels; ++i) {
    named.push_back(text::quoted(labels[i]));
  }
  std::string more =
      labels.size() > named.size() ? fmt::format(" and {} more", labels.size() - named.size()) : "";
  return fmt::format(" ({} drawn: {}{})", what, fmt::join(named, ", "), more);
}

}  // namespace sim
