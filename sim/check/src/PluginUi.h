#pragma once

#include <imgui.h>

#include <functional>
#include <string>
#include <vector>

#include "loading/Loader.h"
#include "uidriving/UiDriver.h"

namespace sim::check {

// The plug-in's panel and window drawn by the checks' own headless host frames, each draw call
// watched: Dear ImGui's stacks are compared before and after it, and what it left unbalanced is
// recorded as a fault and repaired, so that the frame can end.
class PluginUi {
 public:
  // `plugin` must stay loaded while this lives.
  explicit PluginUi(LoadedPlugin& plugin);

  // Draws one frame (or the frames the queued driver actions need); returns the driver's
  // errors, which are about the actions (a widget not found), not the plug-in.
  std::vector<std::string> frame();
  // Draws one frame and returns the text the settings panel rendered in it, for finding the
  // widgets by their labels.
  std::string renderedText();
  // Opens or closes the plug-in's window, telling the plug-in as the host does.
  void toggleWindow();

  UiDriver& driver() { return driver_; }
  // The faults found so far, in the order found, one line each naming the draw call.
  const std::vector<std::string>& faults() const { return faults_; }

 private:
  void draw(bool capture);
  void watched(const char* what, const std::function<void()>& call);

  LoadedPlugin& plugin_;
  UiDriver driver_;
  bool windowOpen_ = false;
  std::string captured_;
  std::vector<std::string> faults_;
};

}  // namespace sim::check
