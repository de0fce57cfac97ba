// The checks that draw the plug-in's panel and window in the host's frames: the stacks each
// draw call leaves, and random clicks, selector picks and frames.
#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "CheckList.h"
#include "PluginUi.h"
#include "console/Keys.h"

namespace sim::check {

namespace {

// Fails with every distinct fault the draw calls showed so far, after `when` if given.
void requireNoFault(const PluginUi& ui, std::string_view when) {
  if (ui.faults().empty()) return;
  std::vector<std::string> distinct;
  for (const std::string& fault : ui.faults()) {
    if (std::find(distinct.begin(), distinct.end(), fault) == distinct.end()) {
      distinct.push_back(fault);
    }
  }
  std::string faults;
  for (const std::string& fault : distinct) faults += (faults.empty() ? "" : "; ") + fault;
  throw CheckFailed(when.empty() ? faults : fmt::format("{}: {}", when, faults));
}

bool someVariableNames(Subject& s, const std::string& value) {
  for (const std::string& name : s.simulator->firstPluginVariables()) {
    const Console::Variable* variable = s.simulator->console().findVariable(name);
    if (variable != nullptr && variable->value == value) return true;
  }
  return false;
}

}  // namespace

// Guards against a draw call that leaves a window open, ends one it did not begin, or leaves a
// style var, colour, font, ID or group pushed: in a host these break the host's own windows or
// abort in its copy of Dear ImGui.
std::string checkUiStacks(Subject& s) {
  PluginUi ui(*s.simulator);
  const HostBackend& backend = s.simulator->firstBackend();
  const int before = backend.liveReferences();
  const std::map<std::uint64_t, int> held = backend.heldReferences();
  for (int i = 0; i < 2; ++i) ui.frame();
  ui.toggleWindow();
  for (int i = 0; i < 2; ++i) ui.frame();
  ui.toggleWindow();
  ui.frame();
  requireNoFault(ui, "");
  const int added = backend.liveReferences() - before;
  require(added <= 0,
          fmt::format("drawing left {} handle(s) held: {}", added, backend.describeHeld(held)));
  return {};
}

// Guards against a panel or window that breaks under a user's clicks and picks: a fault in a
// draw call, a handle kept, and a key variable that names a key not bound to a plug-in command
// or that does not name the key just picked. 30 random steps per level of strictness.
std::string checkUiInput(Subject& s) {
  PluginUi ui(*s.simulator);
  const int baseline = s.simulator->firstBackend().liveReferences();
  ui.toggleWindow();
  const auto [labels, selectors] = ui.panelWidgets();
  requireNoFault(ui, "the first frame");
  const auto keys = keyNames();
  const int steps = 30 * s.effort.strictness;
  int frames = ui.driver().frameCount();
  int picks = 0;
  for (int step = 1; step <= steps; ++step) {
    std::string action = "a frame";
    std::string picked;
    switch (s.pick(4)) {
      case 0: {
        if (labels.empty()) break;
        const std::string& label = labels[s.pick(labels.size())];
        action = fmt::format("a click on \"{}\"", label);
        ui.driver().click(label);
        break;
      }
      case 1: {
        if (selectors.empty()) break;
        const std::string& label = selectors[s.pick(selectors.size())];
        picked = std::string(keys[s.pick(keys.size())]);
        action = fmt::format("picking \"{}\" in \"{}\"", picked, label);
        ui.driver().select(label, picked);
        break;
      }
      case 2: {
        const float x = static_cast<float>(s.pick(1280));
        const float y = static_cast<float>(s.pick(720));
        action = fmt::format("a frame with the pointer at ({}, {})", x, y);
        ui.driver().moveMouse({x, y});
        break;
      }
      default:
        action = "opening or closing the window";
        ui.toggleWindow();
        break;
    }
    const std::vector<std::string> missed = ui.frame();
    const std::string when = fmt::format("step {}, {}", step, action);
    requireNoFault(ui, when);
    require(s.simulator->firstBackend().liveReferences() <= baseline,
            fmt::format("{}: a handle was left held", when));
    if (!picked.empty() && missed.empty()) {
      ++picks;
      require(someVariableNames(s, picked), fmt::format("{}: no variable names the key", when));
    }
    requireKeysBound(s, when);
  }
  frames = ui.driver().frameCount() - frames;
  return fmt::format("{} steps, {} frames, {} picks", steps, frames, picks);
}

}  // namespace sim::check
