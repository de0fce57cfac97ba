#pragma once

#include <string>
#include <vector>

#include "core/Simulator.h"
#include "uidriving/UiDriver.h"

namespace sim::check {

// What a user could click and pick in the settings panel: the labels of its check boxes and
// buttons, and of its selectors.
struct PanelWidgets {
  std::vector<std::string> labels;
  std::vector<std::string> selectors;
};

// The plug-in's panel and window drawn in the simulated host's own frames (Frames), the frames
// a user sees: what the host reports of a plug-in's draw calls (a call that threw, or left
// Dear ImGui's stacks or settings other than it found them) is recorded as a fault.
class PluginUi {
 public:
  // `simulator` must have the plug-in loaded while this lives.
  explicit PluginUi(Simulator& simulator);

  // Draws one frame (or the frames the queued driver actions need); returns the driver's
  // lines, which are about the actions (a widget not found), not the plug-in.
  std::vector<std::string> frame();
  // The panel's widgets, from the UI driver's listing of the frame the host draws.
  PanelWidgets panelWidgets();
  // Opens or closes the plug-in's window, telling the plug-in as the host does.
  void toggleWindow();

  UiDriver& driver() { return simulator_.frames().driver(); }
  // The faults found so far, in the order found, one line each naming the draw call.
  const std::vector<std::string>& faults() const { return faults_; }

 private:
  Simulator& simulator_;
  std::vector<std::string> faults_;
};

}  // namespace sim::check
