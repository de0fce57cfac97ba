#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct ImGuiContext;
struct ImGuiWindow;

namespace sim {

// One way to read part of a line of Dear ImGui's text log as a widget. The log writes a check
// box as "[x] LABEL" or "[ ] LABEL", a selector as "{ ROW } LABEL" (a slider or an input field
// the same way), a button as "[ LABEL ]", items on one row separated by a space; plain text as
// it is. So a text line may read as a widget, and a label with spaces may end at any of them:
// each reading is only a candidate, which a frame must confirm.
struct LogReading {
  enum class Kind { Checkbox, Selector, Button } kind;
  std::string label;
  // A check box's "on" or "off", a selector's row; empty for a button.
  std::string state;
  // The part of the line it reads: [begin, end).
  std::size_t begin = 0;
  std::size_t end = 0;
};

// Every reading of `line`, by where it begins; of those that begin at one place, the longest
// label first.
std::vector<LogReading> readLogLine(const std::string& line);

// A window a script can see: drawn in the last frame, neither a tooltip, a child nor a popup.
bool scriptVisible(const ImGuiWindow& window);

// One window's part of a frame's log: the window and the lines logged in it, in order.
struct LoggedWindow {
  ImGuiWindow* window = nullptr;
  std::vector<std::string> lines;
};

// The log of the frame last drawn in `g`, split by the windows a script can see: each logs its
// shown title as it begins (a title's "##" part only makes the identifier), then what is drawn
// in it. Text before the first title is dropped.
std::vector<LoggedWindow> splitByWindow(const std::string& text, const ImGuiContext& g);

// What widgetsIn found: the widgets, and the places of the log where one may begin that were
// not tried, as the tries allowed ran out first.
struct LoggedWidgets {
  std::vector<LogReading> found;
  std::size_t untried = 0;
};

// The widgets of `logged`: of the readings of its lines, those `confirmed` answers true for,
// each label once, none overlapping a reading taken before it on its line. `confirmed` is asked
// at most `tries` times, which counts down (a frame per try is what each costs); with `only`,
// about the readings of that kind alone.
LoggedWidgets widgetsIn(const LoggedWindow& logged,
                        const std::function<bool(const LogReading&)>& confirmed, int& tries,
                        std::optional<LogReading::Kind> only = std::nullopt);

}  // namespace sim
