#pragma once

#include <cstddef>
#include <string>
#include <vector>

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

}  // namespace sim
