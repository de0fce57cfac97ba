// The list of what a script can work in a frame, read from the text Dear ImGui logs while the
// frame is drawn: a check box logs "[x] LABEL" or "[ ] LABEL", a selector "{ROW} LABEL", a
// button "[LABEL]", and each window its title. A log started before a window's Begin ends at
// its End and goes to the clipboard, which the listing takes over for that frame.
#include "UiList.h"

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <map>
#include <sstream>
#include <tuple>
#include <utility>

#include "core/Console.h"
#include "core/Error.h"
#include "core/Frames.h"
#include "core/HostCommand.h"
#include "core/Simulator.h"

namespace sim {

namespace {

// Logs the host's settings window and the plug-in's window, each into the clipboard, which
// collects into `text`. Only the last frame drawn counts.
class Logging : public HostDrawing {
 public:
  explicit Logging(std::string& text) : text_(text) {}
  bool beforeSettings() override {
    text_.clear();
    ImGui::LogToClipboard();
    return true;
  }
  void settingsHeader(const std::string&) override {}
  void beforeWindow() override { ImGui::LogToClipboard(); }

 private:
  std::string& text_;
};

std::string quote(const std::string& text) { return "\"" + text + "\""; }

// A window a script can see: drawn in the last frame, neither a tooltip nor a child.
bool listed(const ImGuiWindow& window) {
  return window.Active && (window.Flags & (ImGuiWindowFlags_Tooltip | ImGuiWindowFlags_ChildWindow |
                                           ImGuiWindowFlags_Popup)) == 0;
}

std::string entry(const std::string& line) {
  if (line.starts_with("[x] ") || line.starts_with("[ ] ")) {
    return fmt::format("checkbox {} = {}", quote(line.substr(4)), line[1] == 'x' ? "on" : "off");
  }
  if (line.starts_with("{")) {
    const std::size_t close = line.find("} ");
    if (close != std::string::npos) {
      std::string row = line.substr(1, close - 1);
      row.erase(0, row.find_first_not_of(' '));
      row.erase(row.find_last_not_of(' ') + 1);
      return fmt::format("selector {} = {}", quote(line.substr(close + 2)), row);
    }
  }
  if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
    return fmt::format("button {}", quote(line.substr(1, line.size() - 2)));
  }
  return {};
}

}  // namespace

std::vector<std::string> listUi(Simulator& simulator) {
  ImGuiContext& g = *simulator.frames().context();
  ImGuiIO& io = g.IO;
  const auto hostClipboard = std::make_pair(io.SetClipboardTextFn, io.ClipboardUserData);
  std::string text;
  io.ClipboardUserData = &text;
  io.SetClipboardTextFn = [](void* log, const char* window) {
    static_cast<std::string*>(log)->append(window).append("\n");
  };
  Logging logging(text);
  // The last frame of a UI action may still show a selector's row list: list the next one.
  if (simulator.pendingUiActions() > 0) simulator.drawView(logging);
  simulator.drawView(logging);
  std::tie(io.SetClipboardTextFn, io.ClipboardUserData) = hostClipboard;

  // The windows a script can see, by title; a title's "##" part only makes the identifier.
  std::map<std::string, bool> closable;
  for (ImGuiWindow* window : g.Windows) {
    if (!listed(*window)) continue;
    std::string title = window->Name;
    closable[title.substr(0, title.find("##"))] = window->HasCloseButton;
  }
  // Each window logs its title as it begins, then what is drawn in it.
  std::vector<std::string> lines;
  std::istringstream log(text);
  for (std::string line; std::getline(log, line);) {
    // Dear ImGui ends logged lines with "\r\n" on Windows; the list is the same on every platform.
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    if (auto window = closable.find(line); window != closable.end()) {
      lines.push_back(
          fmt::format("window {}{}", quote(line), window->second ? " [close button]" : ""));
    } else if (std::string item = entry(line); !item.empty()) {
      lines.push_back("  " + item);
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
