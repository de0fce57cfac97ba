#pragma once

#include <imgui.h>

#include <optional>
#include <string>
#include <vector>

#include "uidriving/UiLogLines.h"

struct ImGuiWindow;

namespace sim {

// The way back from a widget a user clicked to the label a script clicks it by: the reverse of
// the driver's search. A widget submitted directly in a window has the identifier its label
// makes, seeded with the window's; so of the labels the window's log shows (each reading of a
// line, and each line as a whole), the one whose identifier is the clicked widget's names it.
// A widget inside a PushID scope, or one whose label the log does not show, has no name.

// The label of the widget `id` in the logged window; none when no label logged there makes it.
std::optional<std::string> loggedLabelOf(const LoggedWindow& logged, ImGuiID id);

// What is logged after the last place that reads as the selector `label`, a line each: its open
// row list's rows. The first row may share the selector's line.
std::vector<std::string> linesAfterSelector(const std::string& text, const std::string& label);

// The row `id` of the selector `label`'s open row list `list`, from the lines of the logged
// window the selector is drawn in (Combo submits row INDEX under the index as an identifier,
// labelled with the row's name); none when no logged row makes it.
std::optional<std::string> loggedRowOf(const LoggedWindow& logged, const std::string& label,
                                       const ImGuiWindow& list, ImGuiID id);

}  // namespace sim
