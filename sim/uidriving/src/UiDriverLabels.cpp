// The one listing of what a script can work in a frame: ui_list prints it, and a UI action that
// found nothing names what it holds. Candidates come from the text Dear ImGui logs while a frame
// is drawn (core/UiLogLines.h): a log started before a window's Begin ends at its End and goes
// to the clipboard, which the driver's own string stands in for during that frame. The log
// cannot tell a widget from text that looks like one, nor where a label with spaces ends; a
// plug-in's Dear ImGui is its own copy, whose item data the host cannot read. So each candidate
// is kept only when a frame finds a widget by it as the actions do.
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <imgui_internal.h>

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>
#include <utility>

#include "base/Error.h"
#include "base/Platform.h"
#include "base/SignalUse.h"
#include "base/Suggest.h"
#include "text/Escape.h"
#include "uidriving/ClickNames.h"
#include "uidriving/UiDriver.h"
#include "uidriving/UiLogLines.h"

namespace sim {

namespace {

// Labels a message names; the rest are counted.
constexpr std::size_t kNamedLabels = 8;

// " (WHAT: "A", "B" and 3 more)": `labels` nearest to `wanted` first, equally near ones in the
// order given.
std::string namedLabels(const char* what, std::vector<std::string> labels,
                        const std::string& wanted) {
  std::stable_sort(labels.begin(), labels.end(), [&wanted](const auto& a, const auto& b) {
    return nameDistance(a, wanted) < nameDistance(b, wanted);
  });
  std::vector<std::string> named;
  for (std::size_t i = 0; i < labels.size() && i < kNamedLabels; ++i) {
    named.push_back(text::quoted(labels[i]));
  }
  std::string more =
      labels.size() > named.size() ? fmt::format(" and {} more", labels.size() - named.size()) : "";
  return fmt::format(" ({}: {}{})", what, fmt::join(named, ", "), more);
}

// While it lives, keeps the windows' focus, order and navigation as they were when it was made,
// and puts them back at its end.
class WindowsKept {
 public:
  explicit WindowsKept(ImGuiContext& g)
      : g_(g), focused_(g.NavWindow), order_(g.Windows), focusOrder_(g.WindowsFocusOrder) {
    for (ImGuiWindow* window : g.Windows) lastIds_[window] = window->NavLastIds[0];
  }
  ~WindowsKept() {
    ImGui::SetCurrentContext(&g_);
    // Only a frame that made or dropped no window can have its order put back.
    if (g_.Windows.Size != order_.Size || g_.WindowsFocusOrder.Size != focusOrder_.Size) return;
    for (ImGuiWindow* window : g_.Windows) {
      if (!lastIds_.contains(window)) return;
      window->NavLastIds[0] = lastIds_[window];
    }
    ImGui::FocusWindow(focused_);
    g_.Windows = order_;
    g_.WindowsFocusOrder = focusOrder_;
    for (int i = 0; i < g_.WindowsFocusOrder.Size; ++i) {
      g_.WindowsFocusOrder[i]->FocusOrder = static_cast<short>(i);
    }
  }
  WindowsKept(const WindowsKept&) = delete;
  WindowsKept& operator=(const WindowsKept&) = delete;

 private:
  ImGuiContext& g_;
  ImGuiWindow* focused_;
  ImVector<ImGuiWindow*> order_;
  ImVector<ImGuiWindow*> focusOrder_;
  std::map<ImGuiWindow*, ImGuiID> lastIds_;
};

}  // namespace

void UiDriver::takeClipboard() {
  if (clipboardTaken_) return;
  ImGuiIO& io = context_->IO;
  hostSetClipboard_ = io.SetClipboardTextFn;
  hostClipboardData_ = io.ClipboardUserData;
  io.ClipboardUserData = this;
  io.SetClipboardTextFn = [](void* driver, const char* text) {
    static_cast<UiDriver*>(driver)->captured_ += text;
  };
  clipboardTaken_ = true;
}

void UiDriver::giveClipboardBack() {
  if (!clipboardTaken_) return;
  ImGuiIO& io = context_->IO;
  io.SetClipboardTextFn = hostSetClipboard_;
  io.ClipboardUserData = hostClipboardData_;
  clipboardTaken_ = false;
}

void UiDriver::logWindow() {
  if (!logging_) return;
  windowsLogged_ = true;
  takeClipboard();
  ImGui::LogToClipboard();
}

std::string UiDriver::loggedFrame(const Draw& drawFrame) {
  captured_.clear();
  logging_ = true;
  windowsLogged_ = false;
  try {
    drawFrame();
  } catch (...) {
    logging_ = false;
    throw;
  }
  logging_ = false;
  std::string text = std::move(captured_);
  captured_.clear();
  // Dear ImGui ends logged lines with "\r\n" on Windows; the list is the same on every platform.
  std::erase(text, '\r');
  return text;
}

void UiDriver::logNextFrame() {
  captured_.clear();
  logging_ = true;
  windowsLogged_ = false;
}

std::string UiDriver::takeFrameLog() {
  logging_ = false;
  std::string text = std::move(captured_);
  captured_.clear();
  std::erase(text, '\r');
  return text;
}

std::vector<UiDriver::ListedWindow> UiDriver::listWidgets(const Draw& drawFrame, int& tries,
                                                          std::optional<LogReading::Kind> only) {
  const std::string text = loggedFrame(drawFrame);
  ImGuiContext& g = *context_;
  const WindowsKept kept(g);
  int tried = 0;
  std::vector<ListedWindow> listed;
  for (const LoggedWindow& logged : splitByWindow(text, g)) {
    ImGuiWindow* window = logged.window;
    auto found = [&](const LogReading& reading) {
      // A listing of many slow frames is a long line: a stop comes between two tries.
      if (const int signal = lineStopSignal(); signal != 0) {
        throw Error(fmt::format("stopped by {} after trying {} labels", signalName(signal), tried));
      }
      ++tried;
      if (!window->Active) return false;
      return locateIn(window, ImHashStr(reading.label.c_str(), 0, window->ID), drawFrame);
    };
    listed.push_back({window, widgetsIn(logged, found, tries, only)});
  }
  return listed;
}

std::vector<std::string> UiDriver::widgetLabels(bool selectorsOnly, const Draw& draw) {
  std::vector<std::string> labels;
  int tries = kHintTries;
  std::optional<LogReading::Kind> only;
  if (selectorsOnly) only = LogReading::Kind::Selector;
  const auto frame = [&] { runFrame(draw, kFrameTime); };
  for (const ListedWindow& listed : listWidgets(frame, tries, only)) {
    for (const LogReading& reading : listed.widgets.found) {
      if (std::find(labels.begin(), labels.end(), reading.label) == labels.end()) {
        labels.push_back(reading.label);
      }
    }
  }
  return labels;
}

std::string UiDriver::drawnLabels(Action::Kind kind, const std::string& wanted, const Draw& draw) {
  std::vector<std::string> labels;
  if (kind == Action::Kind::Close) {
    for (ImGuiWindow* window : context_->Windows) {
      if (scriptVisible(*window)) labels.emplace_back(window->Name);
    }
  } else {
    labels = widgetLabels(kind == Action::Kind::Select, draw);
    // A host whose drawing marks no window for the log leaves nothing to tell.
    if (!windowsLogged_) return {};
  }
  const char* what = kind == Action::Kind::Close    ? "windows"
                     : kind == Action::Kind::Select ? "selectors"
                                                    : "widgets";
  if (labels.empty()) return fmt::format(" (no {} drawn)", what);
  return namedLabels(fmt::format("{} drawn", what).c_str(), std::move(labels), wanted);
}

std::string UiDriver::rowLabels(ImGuiWindow* list, const std::string& label,
                                const std::string& wanted, const Draw& draw) {
  const std::string text = loggedFrame([&] { runFrame(draw, kFrameTime); });
  if (!windowsLogged_) return {};
  const WindowsKept kept(*context_);
  std::vector<std::string> rows;
  // Combo submits row `index` under the index as an identifier, labelled with the row's name.
  for (const std::string& row : linesAfterSelector(text, label)) {
    const int index = static_cast<int>(rows.size());
    if (index >= kHintTries || !list->Active) break;
    const ImGuiID seed = ImHashData(&index, sizeof index, list->ID);
    if (!locate(list, ImHashStr(row.c_str(), 0, seed), draw)) break;
    rows.push_back(row);
  }
  if (rows.empty()) return {};
  return namedLabels("rows", std::move(rows), wanted);
}

}  // namespace sim
