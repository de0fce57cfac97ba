#pragma once

#include <imgui.h>

#include <optional>
#include <string>
#include <vector>

#include "uidriving/UiLogLines.h"

struct ImGuiContext;
struct ImGuiWindow;

namespace sim {

class SessionRecord;
class UiDriver;

// The clicks and picks a user makes in the plug-in's UI in a live window, written into its
// record as the lines that replay them: `ui_click LABEL` for a widget of the settings panel or a
// plug-in's window, `ui_select LABEL ROW` for a selector's row, `ui_close TITLE` for a window's
// close button. No frame is added: the frame in which the left button goes down is logged (the
// listing's log, ClickNames.h), and the widget the press made active is named from it once the
// button comes up over it. A press in those windows that cannot be named (a widget in a PushID
// scope, empty space, a title bar) or that drags is written as a comment saying it is not
// replayed; a press in the host's own windows (the arena, the console pane) is not recorded.
class ClickRecord {
 public:
  explicit ClickRecord(SessionRecord& record) : record_(record) {}

  // Before a frame: `pressed` when the left button went down since the last one.
  void beforeFrame(UiDriver& driver, bool pressed);
  // After the frame drawn in `g`.
  void afterFrame(UiDriver& driver, const ImGuiContext& g);

 private:
  struct Press {
    ImGuiID id = 0;
    ImGuiWindow* window = nullptr;  // the window of the widget pressed
    ImVec2 at;
    std::vector<LoggedWindow> logged;  // the press frame's log, by window
  };
  // A selector opened by a click, whose row the next click picks.
  struct OpenSelector {
    std::string label;
    ImGuiID id = 0;
    const ImGuiWindow* list = nullptr;
    ImGuiWindow* window = nullptr;
  };

  void pressed(const ImGuiContext& g, const std::string& log);
  void released(const ImGuiContext& g);
  std::optional<std::string> named(const ImGuiContext& g, const Press& press);
  void unnamed(const char* what, const Press& press);

  SessionRecord& record_;
  bool logging_ = false;
  std::optional<Press> press_;
  std::optional<OpenSelector> selector_;
};

}  // namespace sim
