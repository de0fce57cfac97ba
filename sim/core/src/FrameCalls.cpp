#include "core/FrameCalls.h"

#include <fmt/format.h>
#include <imgui.h>

#include <algorithm>
#include <utility>

#include "core/Frames.h"
#include "loading/PluginCall.h"
#include "loading/PluginThreads.h"
#include "uidriving/DrawingSettings.h"
#include "uidriving/DrawingStacks.h"
#include "uidriving/UiDriver.h"

namespace sim {

FrameCalls::FrameCalls(std::vector<FramePlugin> plugins, std::uintptr_t context, UiDriver& driver,
                       WindowOpen windowOpen, HostDrawing* host)
    : context_(context), driver_(driver), windowOpen_(std::move(windowOpen)), host_(host) {
  plugins_.reserve(plugins.size());
  for (FramePlugin& plugin : plugins) plugins_.push_back({std::move(plugin), {}, {}});
  several_ = plugins_.size() > 1;
}

void FrameCalls::keepFailure(Drawn& plugin) {
  if (plugin.failure.empty()) return;
  std::vector<std::string>& earlier = plugin.earlier;
  if (std::find(earlier.begin(), earlier.end(), plugin.failure) == earlier.end()) {
    earlier.push_back(plugin.failure);
  }
  plugin.failure.clear();
}

bool FrameCalls::drawFrame() {
  for (Drawn& plugin : plugins_) keepFailure(plugin);
  for (Drawn& plugin : plugins_) giveContext(plugin);
  if (host_ == nullptr || host_->beforeSettings()) drawSettings();
  for (Drawn& plugin : plugins_) {
    PluginWindow* window = plugin.plugin.window;
    if (window == nullptr || !windowOpen_(*window)) continue;
    if (host_ != nullptr) host_->beforeWindow();
    driver_.logWindow();
    drawn(plugin, calls::drawWindow, [&] { window->drawWindow(); });
  }
  bool blocks = false;
  for (Drawn& plugin : plugins_) {
    PluginWindow* window = plugin.plugin.window;
    if (window == nullptr) continue;
    drawn(plugin, calls::blocksGameInput, [&] { blocks = window->blocksGameInput() || blocks; });
  }
  return blocks;
}

std::vector<std::string> FrameCalls::failures() const {
  std::vector<std::string> out;
  for (const Drawn& plugin : plugins_) {
    out.insert(out.end(), plugin.earlier.begin(), plugin.earlier.end());
    const auto& earlier = plugin.earlier;
    if (!plugin.failure.empty() &&
        std::find(earlier.begin(), earlier.end(), plugin.failure) == earlier.end()) {
      out.push_back(plugin.failure);
    }
  }
  return out;
}

void FrameCalls::giveContext(Drawn& plugin) {
  if (PluginSettingsWindow* settings = plugin.plugin.settings; settings != nullptr) {
    drawn(plugin, calls::setUiContext, [&] { settings->setUiContext(context_); });
  } else if (PluginWindow* window = plugin.plugin.window; window != nullptr) {
    drawn(plugin, calls::setUiContext, [&] { window->setUiContext(context_); });
  }
}

void FrameCalls::drawSettings() {
  driver_.logWindow();
  ImGui::Begin(Frames::kSettingsTitle);
  const int settingsDepth = DrawingStacks::current().windows;
  for (Drawn& plugin : plugins_) {
    PluginSettingsWindow* settings = plugin.plugin.settings;
    if (settings == nullptr) continue;
    // A panel before this one that ended the settings window left none to draw in.
    if (DrawingStacks::current().windows < settingsDepth) break;
    if (host_ == nullptr) {
      drawn(plugin, calls::drawSettings, [&] { settings->drawSettings(); });
      continue;
    }
    drawn(plugin, calls::settingsName, [&] { host_->settingsHeader(settings->settingsName()); });
    drawn(plugin, calls::drawSettings,
          [&] { host_->drawPanel([&] { settings->drawSettings(); }); });
  }
  // A call that ended the settings window (End without Begin) left the host nothing to end.
  if (DrawingStacks::current().windows >= settingsDepth) ImGui::End();
}

// With several plug-ins, a failure names whose call it was.
std::string FrameCalls::whose(const Drawn& plugin) const {
  return several_ ? plugin.plugin.name + ": " : std::string();
}

void FrameCalls::guarded(Drawn& plugin, const char* what, const std::function<void()>& call) {
  if (!plugin.failure.empty()) return;
  const PluginThreadOwnerScope threads(plugin.plugin.owner);
  try {
    pluginCall(what, call);
  } catch (const PluginError& e) {
    plugin.failure = whose(plugin) + e.what();
  }
}

// A call made inside the frame, after which Dear ImGui's stacks are brought back to where they
// were before it, and then the style and IO settings it wrote directly.
void FrameCalls::drawn(Drawn& plugin, const char* what, const std::function<void()>& call) {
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

void FrameCalls::report(Drawn& plugin, const char* what, const std::string& fault) {
  std::string& failure = plugin.failure;
  failure = failure.empty() ? fmt::format("{}plug-in {} {}", whose(plugin), what, fault)
                            : fmt::format("{}; it also {}", failure, fault);
}

}  // namespace sim
