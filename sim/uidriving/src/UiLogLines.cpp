#include "uidriving/UiLogLines.h"

#include <imgui_internal.h>

#include <map>
#include <set>
#include <sstream>
#include <string_view>
#include <utility>

namespace sim {

namespace {

// A reading as offsets into its line: a line may hold many readings of long labels, of which only
// those tried are copied out.
struct Span {
  LogReading::Kind kind;
  std::size_t labelAt, labelEnd;
  std::string_view state;  // into the line, or a constant
  std::size_t begin, end;

  std::string_view label(const std::string& line) const {
    return std::string_view(line).substr(labelAt, labelEnd - labelAt);
  }
  LogReading reading(const std::string& line) const {
    return {kind, std::string(label(line)), std::string(state), begin, end};
  }
};

// Where a label beginning at `from` may end: at the line's end or before a space, longest first.
template <class Add>
void forLabelEnds(const std::string& line, std::size_t from, Add add) {
  for (std::size_t end = line.size(); end > from; --end) {
    if (end == line.size() || line[end] == ' ') add(end);
  }
}

void readCheckbox(const std::string& line, std::size_t at, std::vector<Span>& out) {
  const std::string_view mark = std::string_view(line).substr(at, 4);
  if (mark != "[x] " && mark != "[ ] " && mark != "[~] ") return;
  const std::string_view state = mark[1] == ' ' ? "off" : mark[1] == 'x' ? "on" : "mixed";
  forLabelEnds(line, at + 4, [&](std::size_t end) {
    out.push_back({LogReading::Kind::Checkbox, at + 4, end, state, at, end});
  });
}

void readButton(const std::string& line, std::size_t at, std::vector<Span>& out) {
  if (line.compare(at, 2, "[ ") != 0) return;
  // "[ LABEL ]", ending the line or before a space.
  for (std::size_t close = line.size() - 1; close > at + 3; --close) {
    if (line[close] != ']' || line[close - 1] != ' ') continue;
    if (close + 1 < line.size() && line[close + 1] != ' ') continue;
    out.push_back({LogReading::Kind::Button, at + 2, close - 1, {}, at, close + 1});
  }
}

void readSelector(const std::string& line, std::size_t at, std::vector<Span>& out) {
  if (line.compare(at, 2, "{ ") != 0) return;
  // "{ ROW } LABEL", or "{ } LABEL" with no row shown.
  for (std::size_t close = at + 1; close + 3 < line.size(); ++close) {
    if (line.compare(close, 3, " } ") != 0) continue;
    const std::string_view row =
        close > at + 1 ? std::string_view(line).substr(at + 2, close - at - 2) : "";
    forLabelEnds(line, close + 3, [&](std::size_t end) {
      out.push_back({LogReading::Kind::Selector, close + 3, end, row, at, end});
    });
  }
}

// The readings of `line` that begin at `at`, in place of what `out` held.
void readAt(const std::string& line, std::size_t at, std::vector<Span>& out) {
  out.clear();
  // An item begins the line, after its indentation, or follows another after a space.
  if (at > 0 && line[at - 1] != ' ') return;
  readCheckbox(line, at, out);
  readButton(line, at, out);
  readSelector(line, at, out);
}

}  // namespace

std::vector<LogReading> readLogLine(const std::string& line) {
  std::vector<LogReading> readings;
  std::vector<Span> spans;
  for (std::size_t at = 0; at < line.size(); ++at) {
    readAt(line, at, spans);
    for (const Span& span : spans) readings.push_back(span.reading(line));
  }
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
      logged.back().lines.push_back(line);
    }
  }
  return logged;
}

LoggedWidgets widgetsIn(const LoggedWindow& logged,
                        const std::function<bool(const LogReading&)>& confirmed, int& tries,
                        std::optional<LogReading::Kind> only) {
  LoggedWidgets widgets;
  std::set<std::string_view> tried;  // into the lines of `logged`
  std::vector<Span> spans;
  for (const std::string& line : logged.lines) {
    std::size_t taken = 0;
    for (std::size_t at = taken; at < line.size(); ++at) {
      if (at < taken) continue;
      readAt(line, at, spans);
      bool left = false;  // a label of this place is left untried
      for (const Span& span : spans) {
        if (span.labelEnd == span.labelAt || (only && span.kind != *only)) continue;
        if (tries <= 0) {
          left = true;
          break;
        }
        if (!tried.insert(span.label(line)).second) continue;
        --tries;
        LogReading reading = span.reading(line);
        if (!confirmed(reading)) continue;
        taken = span.end;
        widgets.found.push_back(std::move(reading));
        break;
      }
      if (left) ++widgets.untried;
    }
  }
  return widgets;
}

}  // namespace sim
