/*
 * Turns the identifier of a clicked widget or row back into its logged text by hashing each logged
 * candidate the way Dear ImGui does and comparing the results. Both lookups return the first
 * candidate that matches, and nothing when none does. The row lookup first cuts the log down to
 * the lines after the selector, because a row's position is part of its hash.
 */
#include "uidriving/ClickNames.h"

#include <imgui_internal.h>

#include <algorithm>
#include <sstream>

namespace sim {

namespace {

std::string trimmed(const std::string& line) {
  const std::size_t start = line.find_first_not_of(' ');
  if (start == std::string::npos) return {};
  return line.substr(start, line.find_last_not_of(' ') + 1 - start);
}

}  // namespace

std::optional<std::string> loggedLabelOf(const LoggedWindow& logged, ImGuiID id) {
  const ImGuiID seed = logged.window->ID;
  const auto makes = [&](const std::string& label) {
    // An empty label hashes to the seed itself, so without the first test it would match the
    // window's own identifier.
    return !label.empty() && ImHashStr(label.c_str(), 0, seed) == id;
  };
  for (const std::string& line : logged.lines) {
    for (const LogReading& reading : readLogLine(line)) {
      if (makes(reading.label)) return reading.label;
    }
    // A widget logged as plain text: a selectable row, a tree node, a menu item.
    if (const std::string whole = trimmed(line); makes(whole)) return whole;
  }
  return std::nullopt;
}

std::vector<std::string> linesAfterSelector(const std::string& text, const std::string& label) {
  std::vector<std::string> lines;
  std::istringstream log(text);
  for (std::string line; std::getline(log, line);) {
    const std::vector<LogReading> readings = readLogLine(line);
    const auto selector = std::find_if(readings.begin(), readings.end(), [&](const auto& r) {
      return r.kind == LogReading::Kind::Selector && r.label == label;
    });
    if (selector != readings.end()) {
      // Each further match discards what was gathered so far, which is how the last one wins.
      lines.clear();
      line.erase(0, selector->end);
    }
    const std::size_t start = line.find_first_not_of(' ');
    if (start != std::string::npos) lines.push_back(line.substr(start));
  }
  return lines;
}

std::optional<std::string> loggedRowOf(const LoggedWindow& logged, const std::string& label,
                                       const ImGuiWindow& list, ImGuiID id) {
  std::string text;
  for (const std::string& line : logged.lines) text += line + "\n";
  int index = 0;
  for (const std::string& row : linesAfterSelector(text, label)) {
    // The seed PushID(index) makes inside the list: the third line is hashed under index 2, so an
    // extra line before it would shift every later row.
    const ImGuiID seed = ImHashData(&index, sizeof index, list.ID);
    if (ImHashStr(row.c_str(), 0, seed) == id) return row;
    ++index;
  }
  return std::nullopt;
}

}  // namespace sim
