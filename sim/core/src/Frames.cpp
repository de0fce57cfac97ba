#include "core/Frames.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "core/DrawingStacks.h"
#include "core/Loader.h"
#include "core/PluginCall.h"
#include "core/PluginSlot.h"
#include "core/PluginThreads.h"
#include "core/UiDriver.h"

namespace sim {

Frames::Frames(Console& console) : console_(console) {}

Frames::~Frames() = default;

UiDriver& Frames::driver() {
  if (driver_ == nullptr) driver_ = std::make_unique<UiDriver>();
  return *driver_;
}

namespace {

// One plug-in in a frame: its two drawing interfaces, and the first failure of its calls.
struct DrawnPlugin {
  PluginSlot* slot;
  PluginSettingsWindow* settings;
  PluginWindow* window;
  std::string failure;
};

}  // namespace

void Frames::draw(const std::vector<PluginSlot*>& plugins, int count, HostDrawing* host) {
  if (drawing_) throw PlainError("a frame cannot be drawn inside another");
  std::vector<DrawnPlugin> drawnPlugins;
  for (PluginSlot* slot : plugins) {
    LoadedPlugin& library = *slot->library;
    drawnPlugins.push_back({slot, library.settings(), library.window(), {}});
  }
  const auto context = reinterpret_cast<std::uintptr_t>(driver().context());
  // With several plug-ins, a failure names whose call it was.
  const bool several = drawnPlugins.size() > 1;
  // A plug-in that throws while drawing must not leave the frame half built; its error is
  // reported once the frame is done, and it is called no more in that frame.
  auto guarded = [several](DrawnPlugin& plugin, const char* what, auto&& call) {
    if (!plugin.failure.empty()) return;
    const PluginThreadOwnerScope threads(plugin.slot->owner);
    try {
      pluginCall(what, call);
    } catch (const PluginError& e) {
      plugin.failure = several ? fmt::format("{}: {}", plugin.slot->name, e.what()) : e.what();
    }
  };

  // A call made inside the frame (every one may draw), after which Dear ImGui's stacks are
  // brought back to where they were before it, so that neither the host's window nor the frame
  // pays for the plug-in's imbalance.
  auto drawn = [&](DrawnPlugin& plugin, const char* what, auto&& call) {
    const DrawingStacks before = DrawingStacks::current();
    guarded(plugin, what, call);
    const StackRepair repair = repairStacks(before);
    // A call that threw after pushing is reported once, with what it left open; one skipped
    // after an earlier failure left everything balanced.
    if (repair.balanced()) return;
    std::string& failure = plugin.failure;
    const std::string whose = several ? plugin.slot->name + ": " : std::string();
    failure = failure.empty() ? fmt::format("{}plug-in {} {}", whose, what, describe(repair))
                              : fmt::format("{}; it also {}", failure, describe(repair));
  };

  auto drawFrame = [&] {
    for (DrawnPlugin& plugin : drawnPlugins) {
      if (plugin.settings != nullptr) {
        drawn(plugin, "setUiContext", [&] { plugin.settings->setUiContext(context); });
      } else if (plugin.window != nullptr) {
        drawn(plugin, "setUiContext", [&] { plugin.window->setUiContext(context); });
      }
    }
    if (host == nullptr || host->beforeSettings()) {
      driver_->logWindow();
      ImGui::Begin(kSettingsTitle);
      const int settingsDepth = DrawingStacks::current().windows;
      for (DrawnPlugin& plugin : drawnPlugins) {
        if (plugin.settings == nullptr) continue;
        // A panel before this one that ended the settings window left none to draw in.
        if (DrawingStacks::current().windows < settingsDepth) break;
        if (host != nullptr) {
          drawn(plugin, "settingsName",
                [&] { host->settingsHeader(plugin.settings->settingsName()); });
        }
        drawn(plugin, "drawSettings", [&] { plugin.settings->drawSettings(); });
      }
      // A call that ended the settings window (End without Begin) left the host nothing to end.
      if (DrawingStacks::current().windows >= settingsDepth) ImGui::End();
    }
    for (DrawnPlugin& plugin : drawnPlugins) {
      if (plugin.window == nullptr || !windowOpen(*plugin.window)) continue;
      if (host != nullptr) host->beforeWindow();
      driver_->logWindow();
      drawn(plugin, "drawWindow", [&] { plugin.window->drawWindow(); });
    }
    bool blocks = false;
    for (DrawnPlugin& plugin : drawnPlugins) {
      if (plugin.window == nullptr) continue;
      drawn(plugin, "blocksGameInput",
            [&] { blocks = plugin.window->blocksGameInput() || blocks; });
    }
    blocksGameInput_ = blocks;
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
    bool failed = false;
    for (const DrawnPlugin& plugin : drawnPlugins) {
      if (plugin.failure.empty()) continue;
      console_.error(plugin.failure);
      failed = true;
    }
    if (failed) return;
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

bool Frames::windowOpen(const PluginWindow& window) const {
  return std::find(open_.begin(), open_.end(), &window) != open_.end();
}

void Frames::forgetWindow(const PluginWindow& window) { std::erase(open_, &window); }

void Frames::toggleWindow(PluginWindow& window) {
  const bool opening = !windowOpen(window);
  // The window counts as what it becomes while the plug-in is told.
  auto set = [this, &window](bool open) {
    if (open) {
      open_.push_back(&window);
    } else {
      forgetWindow(window);
    }
  };
  set(opening);
  try {
    if (opening) {
      pluginCall("windowOpened", [&] { window.windowOpened(); });
    } else {
      pluginCall("windowClosed", [&] { window.windowClosed(); });
    }
  } catch (const PluginError&) {
    set(!opening);
    throw;
  }
}

}  // namespace sim
