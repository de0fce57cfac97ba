#include "ClickRecord.h"

#include <fmt/format.h>
#include <imgui_internal.h>

#include <algorithm>

#include "SessionRecord.h"
#include "console/LineParser.h"
#include "text/Escape.h"
#include "uidriving/ClickNames.h"
#include "uidriving/UiDriver.h"

namespace sim {

namespace {

// The row list of the selector `comboId`, while it is open.
const ImGuiWindow* openRowList(const ImGuiContext& g, ImGuiID comboId) {
  const ImGuiID popupId = ImHashStr("##ComboPopup", 0, comboId);
  for (const ImGuiPopupData& popup : g.OpenPopupStack) {
    if (popup.PopupId == popupId) return popup.Window;
  }
  return nullptr;
}

// The logged window `window` belongs to (a child's parent); null for the host's own windows.
const LoggedWindow* loggedOf(const std::vector<LoggedWindow>& logged, const ImGuiWindow* window) {
  if (window == nullptr) return nullptr;
  const auto found = std::find_if(logged.begin(), logged.end(), [&](const LoggedWindow& l) {
    return l.window == window || l.window == window->RootWindow;
  });
  return found != logged.end() ? &*found : nullptr;
}

// A window's title as shown: its name without the part from "##".
std::string shownTitle(const ImGuiWindow& window) {
  const std::string name = window.Name;
  return name.substr(0, name.find("##"));
}

}  // namespace

void ClickRecord::beforeFrame(UiDriver& driver, bool pressed) {
  if (!pressed) return;
  driver.logNextFrame();
  logging_ = true;
}

void ClickRecord::afterFrame(UiDriver& driver, const ImGuiContext& g) {
  if (logging_) {
    logging_ = false;
    const std::string log = driver.takeFrameLog();
    if (g.IO.MouseClicked[0]) pressed(g, log);
  }
  if (press_ && g.IO.MouseReleased[0]) released(g);
  // A selector closed without a pick (a click elsewhere, Escape) changed nothing: no line.
  if (selector_ && !press_ && openRowList(g, selector_->id) != selector_->list) selector_.reset();
}

void ClickRecord::pressed(const ImGuiContext& g, const std::string& log) {
  Press press{g.ActiveId, g.ActiveIdWindow, g.IO.MouseClickedPos[0], splitByWindow(log, g)};
  const bool inRowList = selector_ && press.window == selector_->list;
  if (press.id == 0 || press.window == nullptr) {
    // A press on no widget at all: said only when it was in a window the plug-in draws.
    press.window = g.HoveredWindow;
    if (loggedOf(press.logged, press.window) != nullptr) unnamed("a click", press);
    return;
  }
  if (!inRowList && loggedOf(press.logged, press.window) == nullptr) return;
  press_ = std::move(press);
}

void ClickRecord::released(const ImGuiContext& g) {
  const Press press = std::move(*press_);
  press_.reset();
  const float threshold = g.IO.MouseDragThreshold;
  if (g.IO.MouseDragMaxDistanceSqr[0] > threshold * threshold) {
    unnamed("a drag", press);
    return;
  }
  // A press on a window's empty space or title bar makes the window's move its active id.
  if (press.id == press.window->MoveId) {
    unnamed("a click", press);
    return;
  }
  // Released away from the widget: it took no click.
  if (g.HoveredId != press.id) return;
  if (const std::optional<std::string> line = named(g, press)) {
    if (!line->empty()) record_.lineRan(*line);
  } else {
    unnamed("a click", press);
  }
}

// The line that replays the click `press`; empty for a click that opened a selector (its pick
// is the line); none when it cannot be named.
std::optional<std::string> ClickRecord::named(const ImGuiContext& g, const Press& press) {
  if (selector_ && press.window == selector_->list) {
    const OpenSelector selector = *selector_;
    selector_.reset();
    const LoggedWindow* logged = loggedOf(press.logged, selector.window);
    if (logged == nullptr) return std::nullopt;
    const std::optional<std::string> row =
        loggedRowOf(*logged, selector.label, *selector.list, press.id);
    if (!row) return std::nullopt;
    return "ui_select " + quoteWord(selector.label) + " " + quoteWord(*row);
  }
  const LoggedWindow* logged = loggedOf(press.logged, press.window);
  if (logged == nullptr || logged->window != press.window) return std::nullopt;
  // Begin submits the close button in the window's own scope under this fixed label.
  if (press.id == ImHashStr("#CLOSE", 0, press.window->ID)) {
    return "ui_close " + quoteWord(shownTitle(*press.window));
  }
  const std::optional<std::string> label = loggedLabelOf(*logged, press.id);
  if (!label) return std::nullopt;
  if (const ImGuiWindow* list = openRowList(g, press.id)) {
    selector_ = OpenSelector{*label, press.id, list, press.window};
    return std::string();
  }
  return "ui_click " + quoteWord(*label);
}

void ClickRecord::unnamed(const char* what, const Press& press) {
  // A popup (a selector's row list) is named by the window it opened over.
  const ImGuiWindow* window = press.window != nullptr ? press.window->RootWindow : nullptr;
  while (window != nullptr && (window->Flags & ImGuiWindowFlags_Popup) != 0 &&
         window->ParentWindow != nullptr) {
    window = window->ParentWindow->RootWindow;
  }
  const std::string title = window != nullptr ? shownTitle(*window) : "";
  record_.lineRan(fmt::format("# {} at ({:.0f}, {:.0f}) in {} could not be named: not replayed",
                              what, press.at.x, press.at.y, text::quoted(title)));
}

}  // namespace sim
