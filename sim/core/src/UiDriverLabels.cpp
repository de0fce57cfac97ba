// What a UI action that found nothing is told is there. The labels are those ui_list prints:
// candidates read from the text Dear ImGui logs while a frame is drawn (core/UiLogLines.h), each
// kept only when a frame finds a widget by it as the action would.
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <imgui_internal.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "core/Suggest.h"
#include "core/UiDriver.h"
#include "core/UiLogLines.h"
#include "text/Escape.h"

namespace sim {

namespace {

// The frame time of the driver's own frames (as UiDriver.cpp's).
constexpr float kLabelFrameTime = 1.0f / 60.0f;
// Labels a message names; the rest are counted.
constexpr std::size_t kNamedLabels = 8;
// Frames the listing may spend trying candidates.
constexpr int kMaxProbes = 256;

// A window a script can see: drawn in the last frame, neither a tooltip nor a child nor a popup.
bool seen(const ImGuiWindow& window) {
  return window.Active && (window.Flags & (ImGuiWindowFlags_Tooltip | ImGuiWindowFlags_ChildWindow |
                                           ImGuiWindowFlags_Popup)) == 0;
}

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

  // Each window logs its title as it begins, then what is drawn in it.
  std::map<std::string, ImGuiWindow*> windows;
  for (ImGuiWindow* window : g.Windows) {
    if (seen(*window))
      windows[std::string(window->Name).substr(0, std::string(window->Name).find("##"))] = window;
  }
  std::vector<std::string> labels;
  std::set<std::pair<ImGuiWindow*, std::string>> tried;
  ImGuiWindow* current = nullptr;
  int probes = 0;
  std::istringstream log(text);
  for (std::string line; std::getline(log, line);) {
    std::string title = line;
    while (!title.empty() && title.back() == ' ') title.pop_back();
    if (auto window = windows.find(title); window != windows.end()) {
      current = window->second;
      continue;
    }
    if (current == nullptr) continue;
    std::size_t taken = 0;
    for (const LogReading& reading : readLogLine(line)) {
      if (reading.begin < taken || reading.label.empty()) continue;
      if (selectorsOnly && reading.kind != LogReading::Kind::Selector) continue;
      if (!tried.insert({current, reading.label}).second || probes++ >= kMaxProbes) continue;
      if (!locate(current, ImHashStr(reading.label.c_str(), 0, current->ID), draw)) continue;
      taken = reading.end;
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
      if (seen(*window)) labels.emplace_back(window->Name);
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
