// The list of what a script can work in a frame. Candidates come from the text Dear ImGui logs
// while the frame is drawn (UiLogLines.h): a log started before a window's Begin ends at its
// End and goes to the clipboard, which the listing takes over for that frame. The log cannot
// tell a widget from text that looks like one, nor where a label with spaces ends; the plug-in's
// Dear ImGui is its own copy, whose item data the host cannot read. So each candidate is tried
// as ui_click and ui_select find a widget: a frame with the identifier its label makes in its
// window as the navigation target, which only a widget submitting that identifier answers. What
// is listed is what those commands then find by that label.
#include "UiList.h"

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <map>
#include <tuple>
#include <utility>

#include "base/Error.h"
#include "base/Platform.h"
#include "base/SignalUse.h"
#include "console/Console.h"
#include "console/HostCommand.h"
#include "core/Frames.h"
#include "core/Simulator.h"
#include "text/Escape.h"
#include "uidriving/UiLogLines.h"

namespace sim {

namespace {

// Labels a listing may try, each in a frame or a few, against a panel of text that reads as
// widgets in many ways (a row of buttons reads as a label from each to each of those after it):
// enough for thousands of widgets, one a line. The places left untried are counted in the list.
constexpr int kMaxProbes = 4096;

// The host's drawing while listing: the settings window and the plug-in's, without the host's
// own view. With `text` given, logs both windows into the clipboard, which collects into it.
class Listing : public HostDrawing {
 public:
  explicit Listing(std::string* text) : text_(text) {}
  bool beforeSettings() override {
    if (text_ != nullptr) {
      text_->clear();
      ImGui::LogToClipboard();
    }
    return true;
  }
  void settingsHeader(const std::string&) override {}
  void beforeWindow() override {
    if (text_ != nullptr) ImGui::LogToClipboard();
  }

 private:
  std::string* text_;
};

// One frame drawn and logged: its text, read with the host's clipboard taken over.
std::string loggedFrame(Simulator& simulator, ImGuiContext& g) {
  ImGuiIO& io = g.IO;
  const auto hostClipboard = std::make_pair(io.SetClipboardTextFn, io.ClipboardUserData);
  std::string text;
  Frames& frames = simulator.frames();
  frames.changeSettings([&] {
    io.ClipboardUserData = &text;
    io.SetClipboardTextFn = [](void* log, const char* window) {
      static_cast<std::string*>(log)->append(window).append("\n");
    };
  });
  const auto giveBack = [&] {
    frames.changeSettings(
        [&] { std::tie(io.SetClipboardTextFn, io.ClipboardUserData) = hostClipboard; });
  };
  Listing logging(&text);
  try {
    // The last frame of a UI action may still show a selector's row list: list the next one.
    if (simulator.pendingUiActions() > 0) simulator.drawView(logging);
    simulator.drawView(logging);
  } catch (...) {
    giveBack();
    throw;
  }
  giveBack();
  // Dear ImGui ends logged lines with "\r\n" on Windows; the list is the same on every platform.
  std::erase(text, '\r');
  return text;
}

// Tries candidates in frames of their own, leaving the windows' focus, order and navigation as
// they were.
class Prober {
 public:
  Prober(Simulator& simulator, ImGuiContext& g)
      : simulator_(simulator),
        g_(g),
        focused_(g.NavWindow),
        order_(g.Windows),
        focusOrder_(g.WindowsFocusOrder) {
    for (ImGuiWindow* window : g.Windows) lastIds_[window] = window->NavLastIds[0];
  }
  ~Prober() {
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
  Prober(const Prober&) = delete;
  Prober& operator=(const Prober&) = delete;

  // Whether a widget labelled `label` is submitted in the window named `name`, as ui_click
  // looks for it; false once the frames allowed are spent.
  bool isWidget(const std::string& name, const std::string& label) {
    // A listing of many slow frames is a long line: a stop comes between two tries.
    if (const int signal = lineStopSignal(); signal != 0) {
      throw Error(fmt::format("stopped by {} after trying {} labels", signalName(signal), probes_));
    }
    ++probes_;
    ImGui::SetCurrentContext(&g_);
    ImGuiWindow* window = ImGui::FindWindowByName(name.c_str());
    if (window == nullptr || !window->Active) return false;
    const ImGuiID id = ImHashStr(label.c_str(), 0, window->ID);
    // As the UI driver locates a widget: a window that just appeared applies its own first
    // navigation target in the next frame, and one that appears takes the focus and the target.
    for (int attempt = 0; attempt < 2; ++attempt) {
      for (int i = 0; i < 2 && (g_.NavInitRequest || g_.NavInitResultId != 0); ++i) draw();
      ImGui::SetCurrentContext(&g_);
      if (g_.NavWindow != window) ImGui::FocusWindow(window);
      ImGui::SetNavID(id, ImGuiNavLayer_Main, 0, ImRect());
      draw();
      if (g_.NavId == id && g_.NavIdIsAlive) return true;
      if (g_.NavWindow == window) return false;
    }
    return false;
  }

 private:
  void draw() {
    Listing plain(nullptr);
    simulator_.drawView(plain);
  }

  Simulator& simulator_;
  ImGuiContext& g_;
  ImGuiWindow* focused_;
  ImVector<ImGuiWindow*> order_;
  ImVector<ImGuiWindow*> focusOrder_;
  std::map<ImGuiWindow*, ImGuiID> lastIds_;
  int probes_ = 0;
};

std::string entry(const LogReading& reading) {
  const std::string label = text::quoted(reading.label);
  switch (reading.kind) {
    case LogReading::Kind::Checkbox:
      return fmt::format("checkbox {} = {}", label, reading.state);
    case LogReading::Kind::Selector:
      return fmt::format("selector {} = {}", label, reading.state);
    case LogReading::Kind::Button:
      return fmt::format("button {}", label);
  }
  return {};
}

}  // namespace

std::vector<std::string> listUi(Simulator& simulator) {
  ImGuiContext& g = *simulator.frames().context();
  const std::string text = loggedFrame(simulator, g);

  std::vector<std::string> lines;
  Prober prober(simulator, g);
  int tries = kMaxProbes;
  for (const LoggedWindow& logged : splitByWindow(text, g)) {
    const std::string name = logged.window->Name;
    lines.push_back(fmt::format("window {}{}", text::quoted(name.substr(0, name.find("##"))),
                                logged.window->HasCloseButton ? " [close button]" : ""));
    auto isWidget = [&](const LogReading& reading) { return prober.isWidget(name, reading.label); };
    const LoggedWidgets widgets = widgetsIn(logged, isWidget, tries);
    for (const LogReading& reading : widgets.found) lines.push_back("  " + entry(reading));
    if (widgets.untried > 0) {
      lines.push_back(fmt::format("  {} more candidates not tried: a listing tries {} labels",
                                  widgets.untried, kMaxProbes));
    }
  }
  return lines;
}

void addUiListCommand(Console& console, Simulator& simulator) {
  addHostCommand(console, "ui_list", "ui_list",
                 "draws a frame and lists its windows, check boxes, selectors and buttons",
                 [&console, &simulator](const std::vector<std::string>& args) {
                   requireUsage(args.empty());
                   for (const std::string& line : listUi(simulator)) console.reply(line);
                 });
}

}  // namespace sim
