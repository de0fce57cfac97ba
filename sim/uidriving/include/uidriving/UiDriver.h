#pragma once

#include <imgui.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "uidriving/UiLogLines.h"

struct ImGuiWindow;

namespace sim {

// What one UiDriver::frame call did.
struct UiFrameResult {
  // Frames run by the call; at least 1.
  int frames = 0;
  // One line per queued action that could not be performed, in queue order,
  // e.g. `no widget labelled "Enable plugin"`; then one line per distinct fault of the
  // drawing that the driver had to repair, e.g. a window left without End.
  std::vector<std::string> errors;

  bool ok() const { return errors.empty(); }
};

// The host's user interface: one headless Dear ImGui context of the host's own Dear ImGui copy
// (no renderer, no ini file), frames run on demand, and a pointer that clicks widgets found by
// their label, with real mouse input fed to the context as a user's mouse would.
//
// A widget is found by its label in any window drawn in the previous frame, as a widget
// submitted directly in that window (not inside a PushID scope). Finding and reaching it takes
// frames: the driver focuses the window, moves the pointer over the widget, scrolls with the
// wheel if the widget is out of view, then presses and releases the left button.
class UiDriver {
 public:
  using Draw = std::function<void()>;

  // The time step of the driver's frames: a 60 Hz display's.
  static constexpr float kFrameTime = 1.0f / 60.0f;
  // The labels a listing (listWidgets) tries for ui_list, against a panel of text that reads
  // as widgets in many ways (a row of buttons reads as a label from each to each of those
  // after it): enough for thousands of widgets, one a line.
  static constexpr int kListingTries = 4096;
  // The labels tried for the widgets a UI action that found nothing names.
  static constexpr int kHintTries = 256;

  // Creates the context (display `width` x `height`, font atlas built) and makes it current.
  explicit UiDriver(float width = 1280.0f, float height = 720.0f);
  // Destroys the context. A plug-in must not draw into it afterwards.
  ~UiDriver();
  UiDriver(const UiDriver&) = delete;
  UiDriver& operator=(const UiDriver&) = delete;

  // The host's context; the host passes its address to the plug-in's setUiContext.
  ImGuiContext* context() const { return context_; }

  // Queues a click on the widget labelled `label` (checkbox, button, selector, ...). The next
  // frame() performs it; the widget takes the click in the last frame that call runs.
  void click(std::string label);
  // Queues picking the row named `row` in the selector (Dear ImGui Combo over a list of rows)
  // labelled `label`: the next frame() opens the selector with a click, scrolls the row into
  // view and clicks it; the row is picked in the last frame that call runs. Finding the row
  // takes a frame for each row before it, so that call runs some frames more than rows.
  void select(std::string label, std::string row);
  // Queues a click on the close button of the window titled `title`, expanded or collapsed.
  // The next frame() performs it; the button takes the click in the last frame that call runs.
  void close(std::string title);

  // Runs one frame with `draw` as the host's drawing (the host makes the context current for
  // the plug-in and calls its drawing operations there). With actions queued, runs instead
  // the frames those need, in queue order, calling `draw` in each. Actions queued during the
  // call wait for the next one. A window that `draw` leaves open is closed before the frame
  // ends and reported in the errors. If `draw` throws, the frame is ended (what it left open
  // closed, and not reported: the exception is the report), the exception propagates and the
  // actions not yet performed are dropped. Leaves the host copy's current context set to
  // context().
  UiFrameResult frame(const Draw& draw);

  // Moves the pointer to `position` (screen space) for the following frames; the driver's
  // actions move it too. Until then the pointer is off the screen.
  void moveMouse(ImVec2 position) { mouse_ = position; }
  ImVec2 mousePosition() const { return mouse_; }
  // With `live` set, frames keep the mouse and wheel that a platform (a real window) put into
  // the context's input, except in the frames that carry out queued actions.
  void setLivePointer(bool live) { livePointer_ = live; }

  // Actions queued and not yet performed: the next frame() performs them.
  std::size_t queuedActions() const { return queue_.size(); }

  // Frames run since construction.
  int frameCount() const { return frames_; }

  // Where a window begins in the drawing (before its Begin): the driver logs the window's text
  // from there while it lists the labels drawn for a UI action that found no widget. The host's
  // drawing calls it before each window it draws or lets a plug-in draw.
  void logWindow();

  // A live window's frame logged as a listing logs its first (from each logWindow to its
  // window's end), for naming what a user clicked in it (ClickNames.h): logNextFrame before the
  // frame, takeFrameLog after it. Logging draws nothing else and runs no frame of its own; while
  // it runs, nothing is clipped.
  void logNextFrame();
  std::string takeFrameLog();

  // Text that `body` renders, as Dear ImGui's text log writes it (one line per row of widgets,
  // "[x]" / "[ ]" for check boxes). Call it during a frame's drawing, inside a window. While it
  // runs nothing is clipped, so rows scrolled out of view are included; a popup that `body`
  // ends (an open selector's row list) ends the capture there. The text ends with a newline.
  std::string renderedText(const Draw& body);

  // One window of a listing, and the widgets found in it.
  struct ListedWindow {
    ImGuiWindow* window = nullptr;
    LoggedWidgets widgets;
  };
  // What a script can work in a frame, the one way the host lists and locates widgets (ui_list
  // and the labels a UI action that found nothing names). `drawFrame` draws one whole frame of
  // the host (through frame(), with logWindow called before each window). The first it draws is
  // logged; each candidate its log shows (UiLogLines.h) is then tried in a frame of its own, as
  // the actions find a widget: with the identifier its label makes in its window as the
  // navigation target, which only a widget submitting that identifier answers. `tries` counts
  // down the candidates tried; with `only`, those of that kind alone. The windows' focus, order
  // and navigation are left as they were. A signal that stops the line stops it between two
  // tries with an Error saying how many were tried.
  std::vector<ListedWindow> listWidgets(const Draw& drawFrame, int& tries,
                                        std::optional<LogReading::Kind> only = std::nullopt);

 private:
  struct Action {
    enum class Kind { Click, Select, Close } kind;
    std::string label;
    std::string row;
  };

  void runFrame(const Draw& draw, float deltaTime);
  // Dear ImGui's report of each repair at the end of a frame.
  static void recovered(void* driver, const char* format, ...);
  std::string perform(const Action& action, const Draw& draw);
  std::string clickWidget(const std::string& label, const Draw& draw);
  std::string selectRow(const std::string& label, const std::string& row, const Draw& draw);
  std::string closeWindow(const std::string& title, const Draw& draw);
  bool locate(ImGuiWindow* window, ImGuiID id, const Draw& draw);
  // As locate, with `nextFrame` drawing each frame it needs.
  bool locateIn(ImGuiWindow* window, ImGuiID id, const Draw& nextFrame);
  // The log of the frame `drawFrame` draws, from each logWindow to its window's end.
  std::string loggedFrame(const Draw& drawFrame);
  // The driver's clipboard, which collects the log, in place of the host's for this frame.
  void takeClipboard();
  void giveClipboardBack();
  ImGuiID findInWindows(const std::string& label, const Draw& draw);
  bool pointAt(ImGuiID id, const Draw& draw);
  bool pressAndRelease(ImGuiID id, const Draw& draw);
  // What a UI action that found nothing is told is there: " (widgets drawn: "A", "B")", the
  // labels of one kind (Kind::Click: every widget's, Select: selectors', Close: the titles of
  // windows drawn) nearest to `wanted` first. Lists widgets as ui_list does, a frame each;
  // nothing when the host's drawing calls no logWindow.
  std::string drawnLabels(Action::Kind kind, const std::string& wanted, const Draw& draw);
  std::vector<std::string> widgetLabels(bool selectorsOnly, const Draw& draw);
  // What ui_select is told when the selector `label` has no row `wanted`: " (rows: "A", "B")",
  // the rows of its open row list `list` nearest to `wanted` first, read from the log of a frame
  // and each confirmed in a frame of its own; nothing when the host's drawing calls no
  // logWindow or the list closed.
  std::string rowLabels(ImGuiWindow* list, const std::string& label, const std::string& wanted,
                        const Draw& draw);

  ImGuiContext* context_ = nullptr;
  ImVec2 displaySize_;
  ImVec2 mouse_;
  bool mouseDown_ = false;
  bool livePointer_ = false;
  bool acting_ = false;
  bool logging_ = false;
  bool windowsLogged_ = false;
  float wheel_ = 0.0f;
  int frames_ = 0;
  std::deque<Action> queue_;
  std::string captured_;
  // The host's clipboard while the driver's stands in for it.
  bool clipboardTaken_ = false;
  void (*hostSetClipboard_)(void*, const char*) = nullptr;
  void* hostClipboardData_ = nullptr;
  std::vector<std::string> drawingFaults_;
};

}  // namespace sim
