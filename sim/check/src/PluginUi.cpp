/*
 * Draws the plug-in's panel and window through the simulator's frames and gathers their faults in
 * one growing list, to which listing the widgets and toggling the window can add too.
 */
#include "PluginUi.h"

#include <imgui_internal.h>

#include <string_view>
#include <utility>

#include "core/Frames.h"
#include "loading/PluginCall.h"

namespace sim::check {

PluginUi::PluginUi(Simulator& simulator) : simulator_(simulator) {}

std::vector<std::string> PluginUi::frame() {
  DrawReport report = simulator_.drawFrames(1);
  faults_.insert(faults_.end(), report.betweenFrames.begin(), report.betweenFrames.end());
  faults_.insert(faults_.end(), report.failures.begin(), report.failures.end());
  // A member of a local is not moved implicitly, so without the move the lines would be copied.
  return std::move(report.missed);
}

PanelWidgets PluginUi::panelWidgets() {
  int tries = UiDriver::kListingTries;
  PanelWidgets widgets;
  // The lines frame() returns are dropped here, but its faults are kept.
  for (const UiDriver::ListedWindow& listed : driver().listWidgets([this] { frame(); }, tries)) {
    if (std::string_view(listed.window->Name) != Frames::kSettingsTitle) continue;
    for (const LogReading& reading : listed.widgets.found) {
      const bool selector = reading.kind == LogReading::Kind::Selector;
      (selector ? widgets.selectors : widgets.labels).push_back(reading.label);
    }
  }
  return widgets;
}

void PluginUi::toggleWindow() {
  PluginWindow* window = simulator_.firstLibrary()->window();
  if (window == nullptr) return;
  try {
    simulator_.frames().toggleWindow(*window);
  } catch (const PluginError& e) {
    // Kept as a fault, so the caller carries on; other exception types pass through.
    faults_.emplace_back(e.what());
  }
}

}  // namespace sim::check
