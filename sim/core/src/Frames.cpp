#include "core/Frames.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <imgui.h>

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "core/DrawingStacks.h"
#include "core/Loader.h"
#include "core/PluginCall.h"
#include "core/UiDriver.h"

namespace sim {

Frames::Frames(Console& console) : console_(console) {}

Frames::~Frames() = default;

UiDriver& Frames::driver() {
  if (driver_ == nullptr) driver_ = std::make_unique<UiDriver>();
  return *driver_;
}

void Frames::draw(LoadedPlugin* plugin, int count, HostDrawing* host) {
  if (drawing_) throw PlainError("a frame cannot be drawn inside another");
  PluginSettingsWindow* settings = plugin ? plugin->settings() : nullptr;
  PluginWindow* window = plugin ? plugin->window() : nullptr;
  const auto context = reinterpret_cast<std::uintptr_t>(driver().context());
  // A plug-in that throws while drawing must not leave the frame half built; its error is
  // reported once the frame is done.
  std::string failure;
  auto guarded = [&failure](const char* what, auto&& call) {
    if (!failure.empty()) return;
    try {
      pluginCall(what, call);
    } catch (const PluginError& e) {
      failure = e.what();
    }
  };

  // A call made inside the frame (every one may draw), after which Dear ImGui's stacks are
  // brought back to where they were before it, so that neither the host's window nor the frame
  // pays for the plug-in's imbalance.
  auto drawn = [&](const char* what, auto&& call) {
    const DrawingStacks before = DrawingStacks::current();
    guarded(what, call);
    const StackRepair repair = repairStacks(before);
    // A call that threw after pushing is reported once, with what it left open; one skipped
    // after an earlier failure left everything balanced.
    if (!repair.balanced()) {
      failure = failure.empty() ? fmt::format("plug-in {} {}", what, describe(repair))
                                : fmt::format("{}; it also {}", failure, describe(repair));
    }
  };

  auto drawFrame = [&] {
    if (settings != nullptr) {
      drawn("setUiContext", [&] { settings->setUiContext(context); });
    } else if (window != nullptr) {
      drawn("setUiContext", [&] { window->setUiContext(context); });
    }
    if (host == nullptr || host->beforeSettings()) {
      ImGui::Begin(kSettingsTitle);
      const int settingsDepth = DrawingStacks::current().windows;
      if (host != nullptr && settings != nullptr) {
        drawn("settingsName", [&] { host->settingsHeader(settings->settingsName()); });
      }
      if (settings != nullptr) drawn("drawSettings", [&] { settings->drawSettings(); });
      // A call that ended the settings window (End without Begin) left the host nothing to end.
      if (DrawingStacks::current().windows >= settingsDepth) ImGui::End();
    }
    if (window != nullptr && windowOpen_) {
      if (host != nullptr) host->beforeWindow();
      drawn("drawWindow", [&] { window->drawWindow(); });
    }
    if (window != nullptr) {
      drawn("blocksGameInput", [&] { blocksGameInput_ = window->blocksGameInput(); });
    }
  };

  for (int i = 0; i < count; ++i) {
    // Whichever way the frame ends, even by an exception no handler here expected, the next one
    // can be drawn.
    struct Drawing {
      bool& flag;
      explicit Drawing(bool& drawing) : flag(drawing) { flag = true; }
      ~Drawing() { flag = false; }
      Drawing(const Drawing&) = delete;
      Drawing& operator=(const Drawing&) = delete;
    } drawing(drawing_);
    UiFrameResult result = driver_->frame(drawFrame);
    for (const std::string& error : result.errors) console_.error(error);
    if (!failure.empty()) {
      console_.error(failure);
      return;
    }
  }
}

ImGuiContext* Frames::context() { return driver().context(); }

void Frames::setLivePointer(bool live) { driver().setLivePointer(live); }

void Frames::click(const std::string& label) { driver().click(label); }

void Frames::select(const std::string& label, const std::string& row) {
  driver().select(label, row);
}

void Frames::close(const std::string& title) { driver().close(title); }

std::size_t Frames::queuedActions() const {
  return driver_ == nullptr ? 0 : driver_->queuedActions();
}

void Frames::toggleWindow(PluginWindow& window) {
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
