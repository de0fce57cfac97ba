#pragma once

#include <optional>
#include <string>

#include "ArenaView.h"
#include "ConsolePane.h"
#include "core/Frames.h"

namespace sim {

class Simulator;

// The host's view drawn around the plug-in's UI in a frame: the arena on the left, the host's
// settings window (the plug-in's panel under its settingsName) and the plug-in's window on the
// right, the console pane along the bottom. It reads the simulator's game and console output
// and changes neither.
class HostView : public HostDrawing {
 public:
  // The frame's size in pixels: the host's Dear ImGui display.
  static constexpr int kWidth = 1280;
  static constexpr int kHeight = 720;

  // Listens to the console's output from now on; `simulator` must outlive the view.
  explicit HostView(Simulator& simulator);

  // Draws one frame of the host with the view, as `frame` draws one (queued UI actions are
  // carried out). The frame's draw data stays in the host's context until the next frame.
  void drawFrame();

  // Whether the settings window is shown; the live window's menu key flips it.
  void showSettings(bool shown) { settingsShown_ = shown; }
  bool settingsShown() const { return settingsShown_; }
  // The line typed into the console pane in the last frame, once.
  std::optional<std::string> takeTypedLine();
  // Escape in the live window: closes the topmost popup open (a selector's rows, say), else
  // abandons the line typed into the console pane. False when there was neither, and the window
  // is to close.
  bool takeEscape();

  const ArenaView& arena() const { return arena_; }

  bool beforeSettings() override;
  void settingsHeader(const std::string& settingsName) override;
  void beforeWindow() override;

 private:
  Simulator& simulator_;
  ArenaView arena_;
  ConsolePane console_;
  std::optional<std::string> typed_;
  bool settingsShown_ = true;
  int windowsShown_ = 0;  // plug-in windows drawn in the view's frame before
  int windowsDrawn_ = 0;  // plug-in windows drawn so far in this frame
};

}  // namespace sim
