/*
 * Draws UI frames for a plug-in and passes clicks, row choices and window closings on to the UI
 * driver. draw hands the driver a callback that builds one frame from the plug-in's interfaces in
 * a fixed order, and sends errors to the console once that frame is over. toggleWindow decides
 * whether later frames include the plug-in's own window.
 */
#include "Frames.h"

#include <fmt/format.h>
#include <imgui.h>

#include <cstdint>
#include <exception>

#include "Loader.h"
#include "PluginCall.h"
#include "UiDriver.h"

namespace sim {

Frames::Frames(Console& console) : console_(console), driver_(std::make_unique<UiDriver>()) {}

Frames::~Frames() = default;

void Frames::draw(LoadedPlugin* plugin, int count) {
  // drawing_ is set while the driver runs a frame, so this stops plug-in code that leads back here
  // from within its own drawing.
  if (drawing_) throw PlainError("a frame cannot be drawn inside another");
  PluginSettingsWindow* settings = plugin ? plugin->settings() : nullptr;
  PluginWindow* window = plugin ? plugin->window() : nullptr;
  const auto context = reinterpret_cast<std::uintptr_t>(driver_->context());
  // A plug-in that throws while drawing must not leave the frame half built; its error is
  // reported once the frame is done.
  std::string failure;
  auto guarded = [&failure](const char* what, auto&& call) {
    // After a first failure the frame's remaining plug-in calls are skipped, and that first error
    // is the one reported.
    if (!failure.empty()) return;
    try {
      pluginCall(what, call);
    } catch (const PluginError& e) {
      failure = e.what();
    }
  };

  auto drawFrame = [&] {
    // The context is handed over ahead of any drawing; a plug-in with both interfaces gets it
    // through the settings one alone.
    if (settings != nullptr) {
      guarded("setUiContext", [&] { settings->setUiContext(context); });
    } else if (window != nullptr) {
      guarded("setUiContext", [&] { window->setUiContext(context); });
    }
    ImGui::Begin(kSettingsTitle);
    if (settings != nullptr) guarded("drawSettings", [&] { settings->drawSettings(); });
    // Reached even when drawSettings failed: ImGui wants an End for each Begin.
    ImGui::End();
    if (window != nullptr && windowOpen_) guarded("drawWindow", [&] { window->drawWindow(); });
    if (window != nullptr) {
      guarded("blocksGameInput", [&] { blocksGameInput_ = window->blocksGameInput(); });
    }
  };

  for (int i = 0; i < count; ++i) {
    drawing_ = true;
    UiFrameResult result = driver_->frame(drawFrame);
    drawing_ = false;
    for (const std::string& error : result.errors) console_.error(error);
    if (!failure.empty()) {
      console_.error(failure);
      return;
    }
  }
}

void Frames::click(const std::string& label) { driver_->click(label); }

void Frames::select(const std::string& label, const std::string& row) {
  driver_->select(label, row);
}

void Frames::close(const std::string& title) { driver_->close(title); }

std::size_t Frames::queuedActions() const { return driver_->queuedActions(); }

void Frames::toggleWindow(PluginWindow& window) {
  // Flipped before the call and flipped back on a PluginError, so a refused toggle changes
  // nothing.
  windowOpen_ = !windowOpen_;
  try {
    if (windowOpen_) {
      pluginCall("windowOpened", [&] { window.windowOpened(); });
    } else {
      pluginCall("windowClosed", [&] { window.windowClosed(); });
    }
  } catch (const PluginError&) {
    windowOpen_ = !windowOpen_;
    throw;
  }
}

}  // namespace sim
