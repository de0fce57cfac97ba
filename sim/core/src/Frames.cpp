#include "core/Frames.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "base/Platform.h"
#include "base/SignalUse.h"
#include "core/PluginSlot.h"
#include "loading/Loader.h"
#include "loading/PluginCall.h"
#include "loading/PluginThreads.h"
#include "uidriving/DrawingSettings.h"
#include "uidriving/DrawingStacks.h"
#include "uidriving/UiDriver.h"

namespace sim {

Frames::Frames(Console& console) : console_(console) {}

Frames::~Frames() = default;

UiDriver& Frames::driver() {
  if (driver_ == nullptr) driver_ = std::make_unique<UiDriver>();
  return *driver_;
}

namespace {

// One plug-in in a frame: its two drawing interfaces, the first failure of its calls in the
// Dear ImGui frame being drawn, and those of the earlier ones (each once).
struct DrawnPlugin {
  PluginSlot* slot;
  PluginSettingsWindow* settings;
  PluginWindow* window;
  std::string failure;
  std::vector<std::string> earlier;
};

// The calls of one frame into the plug-ins, in their order: each plug-in's context, the
// settings panels inside the host's settings window, the open windows, and whether any window
// blocks the game's input. A plug-in that throws while drawing must not leave the frame half
// built: its error is kept until the frame is done, and it is called no more in that frame.
// The next Dear ImGui frame calls it again, even inside one host frame (the frames a UI action
// runs): a widget that ui_list finds in a faulty plug-in's window stays there to be clicked.
class FrameCalls {
 public:
  FrameCalls(const std::vector<std::unique_ptr<PluginSlot>>& plugins, std::uintptr_t context,
             UiDriver& driver, HostDrawing* host)
      : context_(context), driver_(driver), host_(host) {
    plugins_.reserve(plugins.size());
    for (const auto& slot : plugins) {
      LoadedPlugin& library = *slot->library;
      plugins_.push_back({slot.get(), library.settings(), library.window(), {}, {}});
    }
    several_ = plugins_.size() > 1;
  }

  // Draws the plug-ins' part of one frame; returns whether any window blocks the game's input.
  bool drawFrame(const Frames& frames) {
    for (DrawnPlugin& plugin : plugins_) keepFailure(plugin);
    for (DrawnPlugin& plugin : plugins_) giveContext(plugin);
    if (host_ == nullptr || host_->beforeSettings()) drawSettings();
    for (DrawnPlugin& plugin : plugins_) {
      if (plugin.window == nullptr || !frames.windowOpen(*plugin.window)) continue;
      if (host_ != nullptr) host_->beforeWindow();
      driver_.logWindow();
      drawn(plugin, calls::drawWindow, [&] { plugin.window->drawWindow(); });
    }
    bool blocks = false;
    for (DrawnPlugin& plugin : plugins_) {
      if (plugin.window == nullptr) continue;
      drawn(plugin, calls::blocksGameInput,
            [&] { blocks = plugin.window->blocksGameInput() || blocks; });
    }
    return blocks;
  }

  // Prints each plug-in's failure in this frame; true when there was one.
  bool reportFailures(Console& console) {
    bool failed = false;
    for (DrawnPlugin& plugin : plugins_) {
      keepFailure(plugin);
      for (const std::string& failure : plugin.earlier) console.error(failure);
      failed = failed || !plugin.earlier.empty();
    }
    return failed;
  }

 private:
  // Moves the failure of the Dear ImGui frame drawn last to the earlier ones, unless it is there.
  static void keepFailure(DrawnPlugin& plugin) {
    if (plugin.failure.empty()) return;
    std::vector<std::string>& earlier = plugin.earlier;
    if (std::find(earlier.begin(), earlier.end(), plugin.failure) == earlier.end()) {
      earlier.push_back(plugin.failure);
    }
    plugin.failure.clear();
  }

  void giveContext(DrawnPlugin& plugin) {
    if (plugin.settings != nullptr) {
      drawn(plugin, calls::setUiContext, [&] { plugin.settings->setUiContext(context_); });
    } else if (plugin.window != nullptr) {
      drawn(plugin, calls::setUiContext, [&] { plugin.window->setUiContext(context_); });
    }
  }

  void drawSettings() {
    driver_.logWindow();
    ImGui::Begin(Frames::kSettingsTitle);
    const int settingsDepth = DrawingStacks::current().windows;
    for (DrawnPlugin& plugin : plugins_) {
      if (plugin.settings == nullptr) continue;
      // A panel before this one that ended the settings window left none to draw in.
      if (DrawingStacks::current().windows < settingsDepth) break;
      if (host_ != nullptr) {
        drawn(plugin, calls::settingsName,
              [&] { host_->settingsHeader(plugin.settings->settingsName()); });
      }
      drawn(plugin, calls::drawSettings, [&] { plugin.settings->drawSettings(); });
    }
    // A call that ended the settings window (End without Begin) left the host nothing to end.
    if (DrawingStacks::current().windows >= settingsDepth) ImGui::End();
  }

  // With several plug-ins, a failure names whose call it was.
  std::string whose(const DrawnPlugin& plugin) const {
    return several_ ? plugin.slot->name + ": " : std::string();
  }

  template <typename Call>
  void guarded(DrawnPlugin& plugin, const char* what, Call&& call) {
    if (!plugin.failure.empty()) return;
    const PluginThreadOwnerScope threads(plugin.slot->owner);
    try {
      pluginCall(what, call);
    } catch (const PluginError& e) {
      plugin.failure = whose(plugin) + e.what();
    }
  }

  // A call made inside the frame (every one may draw), after which Dear ImGui's stacks are
  // brought back to where they were before it, and then the style and IO settings it wrote
  // directly, so that neither the host's window nor the frame pays for the plug-in's
  // imbalance.
  template <typename Call>
  void drawn(DrawnPlugin& plugin, const char* what, Call&& call) {
    const DrawingStacks before = DrawingStacks::current();
    const DrawingSettings settings = DrawingSettings::current();
    guarded(plugin, what, call);
    const StackRepair repair = repairStacks(before);
    // Popping what the call pushed gives the style's pushed values back first.
    const std::string changed = settings.restore();
    // A call that threw after pushing is reported once, with what it left open; one skipped
    // after an earlier failure left everything balanced.
    if (!repair.balanced()) report(plugin, what, describe(repair));
    if (!changed.empty()) report(plugin, what, changed);
  }

  void report(DrawnPlugin& plugin, const char* what, const std::string& fault) {
    std::string& failure = plugin.failure;
    failure = failure.empty() ? fmt::format("{}plug-in {} {}", whose(plugin), what, fault)
                              : fmt::format("{}; it also {}", failure, fault);
  }

  std::vector<DrawnPlugin> plugins_;
  bool several_ = false;
  std::uintptr_t context_;
  UiDriver& driver_;
  HostDrawing* host_;
};

// Marks a frame as being drawn, whichever way it ends, even by an exception no handler here
// expected, so that the next one can be drawn.
class DrawingFlag {
 public:
  explicit DrawingFlag(bool& drawing) : flag_(drawing) { flag_ = true; }
  ~DrawingFlag() { flag_ = false; }
  DrawingFlag(const DrawingFlag&) = delete;
  DrawingFlag& operator=(const DrawingFlag&) = delete;

 private:
  bool& flag_;
};

}  // namespace

void Frames::draw(const std::vector<std::unique_ptr<PluginSlot>>& plugins, int count,
                  HostDrawing* host) {
  if (drawing_) throw PlainError("a frame cannot be drawn inside another");
  const auto context = reinterpret_cast<std::uintptr_t>(driver().context());
  FrameCalls calls(plugins, context, *driver_, host);
  for (int i = 0; i < count; ++i) {
    if (const int signal = i > 0 ? lineStopSignal() : 0; signal != 0) {
      throw Error(fmt::format("stopped by {} after {} of {} frames", signalName(signal), i, count));
    }
    const DrawingFlag drawing(drawing_);
    restoreBetweenFrames();
    UiFrameResult result = driver_->frame([&] { blocksGameInput_ = calls.drawFrame(*this); });
    keepSettings();
    for (const std::string& error : result.errors) console_.error(error);
    if (calls.reportFailures(console_)) return;
  }
}

ImGuiContext* Frames::context() { return driver().context(); }

void Frames::setLivePointer(bool live) {
  live_ = live;
  driver().setLivePointer(live);
}

void Frames::restoreBetweenFrames() {
  if (!settled_) return;
  ImGui::SetCurrentContext(driver_->context());
  settled_->takePlatformFields(live_);
  const std::string changed = settled_->restore();
  if (!changed.empty()) console_.error("between frames, a plug-in " + changed);
}

void Frames::keepSettings() {
  if (driver_ == nullptr) return;
  ImGui::SetCurrentContext(driver_->context());
  settled_ = std::make_unique<DrawingSettings>(DrawingSettings::current());
}

void Frames::changeSettings(const std::function<void()>& change) {
  restoreBetweenFrames();
  change();
  keepSettings();
}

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
      pluginCall(calls::windowOpened, [&] { window.windowOpened(); });
    } else {
      pluginCall(calls::windowClosed, [&] { window.windowClosed(); });
    }
  } catch (const PluginError&) {
    set(!opening);
    throw;
  }
}

}  // namespace sim
