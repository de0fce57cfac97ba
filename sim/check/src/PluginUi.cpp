#include "PluginUi.h"

#include <fmt/format.h>
#include <imgui_internal.h>

#include <cstdint>
#include <exception>

#include "core/Frames.h"
#include "loading/PluginCall.h"
#include "uidriving/DrawingSettings.h"
#include "uidriving/DrawingStacks.h"

namespace sim::check {

PluginUi::PluginUi(LoadedPlugin& plugin) : plugin_(plugin) {}

void PluginUi::watched(const char* what, const std::function<void()>& call) {
  const DrawingStacks before = DrawingStacks::current();
  const DrawingSettings settings = DrawingSettings::current();
  try {
    const detail::RunningCall running(what);
    call();
  } catch (const std::exception& e) {
    const char* text = e.what();
    faults_.push_back(text != nullptr ? fmt::format("{} threw: {}", what, text)
                                      : fmt::format("{} threw an exception with no message", what));
  } catch (...) {
    faults_.push_back(fmt::format("{} threw an exception", what));
  }
  const StackRepair repair = repairStacks(before);
  if (!repair.balanced()) faults_.push_back(fmt::format("{} {}", what, describe(repair)));
  const std::string changed = settings.restore();
  if (!changed.empty()) faults_.push_back(fmt::format("{} {}", what, changed));
  // Every frame has its implicit window; one the call ended must be there again for the frame
  // to end.
  if (before.windows > 0 && DrawingStacks::current().windows == 0) ImGui::Begin("Debug##Default");
}

void PluginUi::draw(bool capture) {
  PluginSettingsWindow* settings = plugin_.settings();
  PluginWindow* window = plugin_.window();
  const auto context = reinterpret_cast<std::uintptr_t>(driver_.context());
  if (settings != nullptr) {
    watched(calls::setUiContext, [&] { settings->setUiContext(context); });
  } else if (window != nullptr) {
    watched(calls::setUiContext, [&] { window->setUiContext(context); });
  }
  ImGui::Begin(Frames::kSettingsTitle);
  const int panelDepth = DrawingStacks::current().windows;
  if (settings != nullptr) {
    watched(calls::drawSettings, [&] {
      if (capture) {
        captured_ += driver_.renderedText([&] { settings->drawSettings(); });
      } else {
        settings->drawSettings();
      }
    });
  }
  // A panel that ended the host's window (End without Begin) leaves nothing for the host to end.
  if (DrawingStacks::current().windows >= panelDepth) ImGui::End();
  if (window != nullptr && windowOpen_) {
    watched(calls::drawWindow, [&] { window->drawWindow(); });
  }
  if (window != nullptr) watched(calls::blocksGameInput, [&] { window->blocksGameInput(); });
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
  watched(windowOpen_ ? calls::windowOpened : calls::windowClosed, [&] {
    if (windowOpen_) {
      window->windowOpened();
    } else {
      window->windowClosed();
    }
  });
}

}  // namespace sim::check
