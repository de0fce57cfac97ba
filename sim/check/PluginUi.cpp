#include "PluginUi.h"

#include <fmt/format.h>
#include <imgui_internal.h>

#include <cstdint>
#include <exception>

#include "Frames.h"

namespace sim::check {

namespace {

// The sizes of the stacks a draw call must leave as it found them.
struct Stacks {
  int windows = 0;
  int styleVars = 0;
  int colours = 0;
  int fonts = 0;
  int groups = 0;
  int ids = 0;
};

Stacks current() {
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  return {
      g.CurrentWindowStack.Size, g.StyleVarStack.Size,
      g.ColorStack.Size,         g.FontStack.Size,
      g.GroupStack.Size,         g.CurrentWindow != nullptr ? g.CurrentWindow->IDStack.Size : 0};
}

// One line for each stack whose size differs, e.g. "left 1 window open".
std::vector<std::string> differences(const Stacks& before, const Stacks& after) {
  std::vector<std::string> lines;
  auto compare = [&lines](int was, int is, const char* what, const char* left) {
    if (is > was) lines.push_back(fmt::format("left {} {} {}", is - was, what, left));
    if (is < was) lines.push_back(fmt::format("popped {} {} it did not push", was - is, what));
  };
  compare(before.windows, after.windows, "window(s)", "open");
  compare(before.styleVars, after.styleVars, "style var(s)", "pushed");
  compare(before.colours, after.colours, "colour(s)", "pushed");
  compare(before.fonts, after.fonts, "font(s)", "pushed");
  compare(before.groups, after.groups, "group(s)", "begun");
  // The ID stack belongs to the current window: it is only comparable when that is the same.
  if (before.windows == after.windows) compare(before.ids, after.ids, "ID(s)", "pushed");
  return lines;
}

// Pops what a draw call left pushed, down to `before`; what it popped too many cannot come back,
// except the implicit window every frame has, which is begun again.
void repair(const Stacks& before) {
  while (current().groups > before.groups) ImGui::EndGroup();
  while (current().windows > before.windows) {
    while (current().ids > 1) ImGui::PopID();
    ImGui::End();
  }
  if (before.windows > 0 && current().windows == 0) ImGui::Begin("Debug##Default");
  const Stacks now = current();
  if (now.styleVars > before.styleVars) ImGui::PopStyleVar(now.styleVars - before.styleVars);
  if (now.colours > before.colours) ImGui::PopStyleColor(now.colours - before.colours);
  for (int i = before.fonts; i < now.fonts; ++i) ImGui::PopFont();
  if (now.windows == before.windows) {
    for (int i = before.ids; i < now.ids; ++i) ImGui::PopID();
  }
}

}  // namespace

PluginUi::PluginUi(LoadedPlugin& plugin) : plugin_(plugin) {}

void PluginUi::watched(const char* what, const std::function<void()>& call) {
  const Stacks before = current();
  try {
    call();
  } catch (const std::exception& e) {
    faults_.push_back(fmt::format("{} threw: {}", what, e.what()));
  } catch (...) {
    faults_.push_back(fmt::format("{} threw an exception", what));
  }
  const Stacks after = current();
  for (const std::string& line : differences(before, after)) {
    faults_.push_back(fmt::format("{} {}", what, line));
  }
  repair(before);
}

void PluginUi::draw(bool capture) {
  PluginSettingsWindow* settings = plugin_.settings();
  PluginWindow* window = plugin_.window();
  const auto context = reinterpret_cast<std::uintptr_t>(driver_.context());
  if (settings != nullptr) {
    watched("setUiContext", [&] { settings->setUiContext(context); });
  } else if (window != nullptr) {
    watched("setUiContext", [&] { window->setUiContext(context); });
  }
  ImGui::Begin(Frames::kSettingsTitle);
  const int panelDepth = current().windows;
  if (settings != nullptr) {
    watched("drawSettings", [&] {
      if (capture) {
        captured_ += driver_.renderedText([&] { settings->drawSettings(); });
      } else {
        settings->drawSettings();
      }
    });
  }
  // A panel that ended the host's window (End without Begin) leaves nothing for the host to end.
  if (current().windows >= panelDepth) ImGui::End();
  if (window != nullptr && windowOpen_) {
    watched("drawWindow", [&] { window->drawWindow(); });
  }
  if (window != nullptr) watched("blocksGameInput", [&] { window->blocksGameInput(); });
}

std::vector<std::string> PluginUi::frame() {
  return driver_.frame([this] { draw(false); }).errors;
}

std::string PluginUi::renderedText() {
  captured_.clear();
  driver_.frame([this] { draw(true); });
  return captured_;
}

void PluginUi::toggleWindow() {
  PluginWindow* window = plugin_.window();
  if (window == nullptr) return;
  windowOpen_ = !windowOpen_;
  watched(windowOpen_ ? "windowOpened" : "windowClosed", [&] {
    if (windowOpen_) {
      window->windowOpened();
    } else {
      window->windowClosed();
    }
  });
}

}  // namespace sim::check
