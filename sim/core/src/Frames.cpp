#include "core/Frames.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/Platform.h"
#include "base/SignalUse.h"
#include "core/PluginSlot.h"
#include "loading/Loader.h"
#include "loading/PluginCall.h"
#include "uidriving/DrawingSettings.h"
#include "uidriving/UiDriver.h"

namespace sim {

Frames::Frames(Console& console) : console_(console) {}

Frames::~Frames() = default;

UiDriver& Frames::driver() {
  if (driver_ == nullptr) driver_ = std::make_unique<UiDriver>();
  return *driver_;
}

namespace {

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

DrawReport Frames::draw(const std::vector<std::unique_ptr<PluginSlot>>& plugins, int count,
                        HostDrawing* host) {
  if (drawing_) throw PlainError("a frame cannot be drawn inside another");
  const auto context = reinterpret_cast<std::uintptr_t>(driver().context());
  std::vector<FramePlugin> drawn;
  drawn.reserve(plugins.size());
  for (const auto& slot : plugins) {
    const LoadedPlugin& library = *slot->library;
    drawn.push_back({slot->name, slot->owner, library.settings(), library.window()});
  }
  FrameCalls calls(
      std::move(drawn), context, *driver_,
      [this](const PluginWindow& window) { return windowOpen(window); }, host);
  DrawReport report;
  for (int i = 0; i < count; ++i) {
    if (const int signal = i > 0 ? lineStopSignal() : 0; signal != 0) {
      throw Error(fmt::format("stopped by {} after {} of {} frames", signalName(signal), i, count));
    }
    const DrawingFlag drawing(drawing_);
    if (std::string changed = restoreBetweenFrames(); !changed.empty()) {
      report.betweenFrames.push_back(std::move(changed));
    }
    UiFrameResult result = driver_->frame([&] { blocksGameInput_ = calls.drawFrame(); });
    keepSettings();
    for (const std::string& error : result.errors) console_.error(error);
    report.missed.insert(report.missed.end(), result.errors.begin(), result.errors.end());
    report.failures = calls.failures();
    for (const std::string& failure : report.failures) console_.error(failure);
    if (!report.failures.empty()) break;
  }
  return report;
}

ImGuiContext* Frames::context() { return driver().context(); }

void Frames::setLivePointer(bool live) {
  live_ = live;
  driver().setLivePointer(live);
}

std::string Frames::restoreBetweenFrames() {
  if (!settled_) return {};
  ImGui::SetCurrentContext(driver_->context());
  settled_->takePlatformFields(live_);
  const std::string changed = settled_->restore();
  if (changed.empty()) return {};
  const std::string message = "between frames, a plug-in " + changed;
  console_.error(message);
  return message;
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
