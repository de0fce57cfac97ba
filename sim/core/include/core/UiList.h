#pragma once

#include <string>
#include <vector>

namespace sim {

class Console;
class Simulator;

// What `ui_list` prints: draws one frame, as `frame` does (after the frames that carry out
// queued UI actions, if any), and lists what a script can work in it, in drawing order, one entry a
// line:
//   window "TITLE" [close button]
//   checkbox "LABEL" = on|off
//   selector "LABEL" = ROW
//   button "LABEL"
// The labels are those ui_click, ui_select and ui_close take, quoted as a line quotes them:
// each entry is a widget those commands find by that label, never text drawn to look like one.
// A widget whose label hides an identifier after "##" cannot be named by its shown text, and
// is not listed. Trying the candidates takes a frame each (UiDriver::listWidgets); a stop
// signal stops it between two tries.
std::vector<std::string> listUi(Simulator& simulator);

// Adds `ui_list` to `console`, listing the frames of `simulator`; both must outlive it.
void addUiListCommand(Console& console, Simulator& simulator);

}  // namespace sim
