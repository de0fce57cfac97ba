/*
 * Turns the text logged from a drawn frame into widgets with a label, kind and state.
 * splitByWindow cuts the text into sections at lines that match a window's title, and widgetsIn
 * walks one section line by line. A label may itself hold spaces or brackets, so readLogLine
 * returns the possible readings of a line and the caller's callback picks the real ones. Offsets
 * kept in each reading let a confirmed widget rule out later readings that overlap it.
 */
#include "core/UiLogLines.h"

#include <imgui_internal.h>

#include <map>
#include <set>
#include <sstream>

namespace sim {

namespace {

// Where a label beginning at `from` may end: at the line's end or before a space, longest first.
std::vector<std::size_t> labelEnds(const std::string& line, std::size_t from) {
  std::vector<std::size_t> ends;
  for (std::size_t end = line.size(); end > from; --end) {
    if (end == line.size() || line[end] == ' ') ends.push_back(end);
  }
  return ends;
}

void readCheckbox(const std::string& line, std::size_t at, std::vector<LogReading>& out) {
  const std::string mark = line.substr(at, 4);
  if (mark != "[x] " && mark != "[ ] " && mark != "[~] ") return;
  const std::string state = mark[1] == ' ' ? "off" : mark[1] == 'x' ? "on" : "mixed";
  for (std::size_t end : labelEnds(line, at + 4)) {
    out.push_back({LogReading::Kind::Checkbox, line.substr(at + 4, end - at - 4), state, at, end});
  }
}

void readButton(const std::string& line, std::size_t at, std::vector<LogReading>& out) {
  if (line.compare(at, 2, "[ ") != 0) return;
  // "[ LABEL ]", ending the line or before a space.
  for (std::size_t close = line.size() - 1; close > at + 3; --close) {
    // "[ Go ]" at 0 has its "]" at 5, so the label is the 2 characters from 2 and the reading ends
    // at 6.
    if (line[close] != ']' || line[close - 1] != ' ') continue;
    if (close + 1 < line.size() && line[close + 1] != ' ') continue;
    out.push_back(
        {LogReading::Kind::Button, line.substr(at + 2, close - 1 - at - 2), {}, at, close + 1});
  }
}

void readSelector(const std::string& line, std::size_t at, std::vector<LogReading>& out) {
  if (line.compare(at, 2, "{ ") != 0) return;
  // "{ ROW } LABEL", or "{ } LABEL" with no row shown.
  for (std::size_t close = at + 1; close + 3 < line.size(); ++close) {
    if (line.compare(close, 3, " } ") != 0) continue;
    // With no row, the space after "{" is also the one before "}", so close is at + 1 and close -
    // at - 2 would wrap round to a huge length.
    const std::string row = close > at + 1 ? line.substr(at + 2, close - at - 2) : std::string();
    for (std::size_t end : labelEnds(line, close + 3)) {
      out.push_back(
          {LogReading::Kind::Selector, line.substr(close + 3, end - close - 3), row, at, end});
    }
  }
}

}  // namespace

std::vector<LogReading> readLogLine(const std::string& line) {
  std::vector<LogReading> readings;
  for (std::size_t at = 0; at < line.size(); ++at) {
    // An item begins the line, after its indentation, or follows another after a space.
    if (at > 0 && line[at - 1] != ' ') continue;
    readCheckbox(line, at, readings);
    readButton(line, at, readings);
    readSelector(line, at, readings);
  }
  // Ordered by start, and longest first for checkboxes and buttons, so that widgetsIn tries a full
  // label before its shortened forms.
  return readings;
}

bool scriptVisible(const ImGuiWindow& window) {
  return window.Active && (window.Flags & (ImGuiWindowFlags_Tooltip | ImGuiWindowFlags_ChildWindow |
                                           ImGuiWindowFlags_Popup)) == 0;
}

std::vector<LoggedWindow> splitByWindow(const std::string& text, const ImGuiContext& g) {
  std::map<std::string, ImGuiWindow*> titled;
  for (ImGuiWindow* window : g.Windows) {
    if (!scriptVisible(*window)) continue;
    const std::string name = window->Name;
    // "Tools##2" is entered as "Tools"; of two visible windows with the same title, the later in
    // g.Windows takes it.
    titled[name.substr(0, name.find("##"))] = window;
  }
  std::vector<LoggedWindow> logged;
  std::istringstream log(text);
  for (std::string line; std::getline(log, line);) {
    std::string title = line;
    while (!title.empty() && title.back() == ' ') title.pop_back();
    if (auto window = titled.find(title); window != titled.end()) {
      logged.push_back({window->second, {}});
    } else if (!logged.empty()) {
      // Lines before the first title belong to no window and are dropped.
      logged.back().lines.push_back(line);
    }
  }
  return logged;
}

std::vector<LogReading> widgetsIn(const LoggedWindow& logged,
                                  const std::function<bool(const LogReading&)>& confirmed) {
  std::vector<LogReading> widgets;
  std::set<std::string> tried;
  for (const std::string& line : logged.lines) {
    std::size_t taken = 0;
    for (const LogReading& reading : readLogLine(line)) {
      if (reading.begin < taken || reading.label.empty()) continue;
      // A label enters `tried` before it is confirmed, so even a refused one is asked about once
      // per section; the driver's callback has a limited number of probes.
      if (!tried.insert(reading.label).second || !confirmed(reading)) continue;
      taken = reading.end;
      widgets.push_back(reading);
    }
  }
  return widgets;
}

}  // namespace sim
