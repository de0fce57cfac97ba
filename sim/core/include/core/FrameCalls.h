#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pluginsdk/plugin.h"

namespace sim {

class UiDriver;

// The host's own drawing around the plug-in's in a frame (its view: arena, console, layout).
// FrameCalls calls it from inside the frame, with the host's context current.
class HostDrawing {
 public:
  virtual ~HostDrawing() = default;
  // Draws the host's windows and places the settings window; false hides the settings window
  // (and so the plug-in's panel) in this frame.
  virtual bool beforeSettings() = 0;
  // Inside the settings window, before each plug-in's panel: the header of the panel drawn
  // under that plug-in's `settingsName`.
  virtual void settingsHeader(const std::string& settingsName) = 0;
  // Right before a plug-in draws its open window: places that window.
  virtual void beforeWindow() = 0;
  // Draws a plug-in's panel: `panel` is its drawSettings. A host that reads what the panel
  // renders (UiDriver::renderedText) wraps it here.
  virtual void drawPanel(const std::function<void()>& panel) { panel(); }
};

// One plug-in as a frame sees it: its name (which starts each failure when a frame draws
// several), its load (the owner of threads it starts while drawing) and its two drawing
// interfaces, either of which may be null.
struct FramePlugin {
  std::string name;
  int owner = 0;
  PluginSettingsWindow* settings = nullptr;
  PluginWindow* window = nullptr;
};

// The one frame protocol: the calls of a frame into the plug-ins, in their order. Each
// plug-in's context (setUiContext, to the settings interface, else the window's), the settings
// panels inside the host's settings window (titled Frames::kSettingsTitle) in the plug-ins'
// order, each open window, and blocksGameInput of every window (true when any says so). Every
// call may draw: after it, Dear ImGui's stacks are brought back to where they were and the
// style and IO settings it wrote directly are put back, so that neither the host's windows nor
// the frame pays for a plug-in's imbalance. A plug-in that throws or leaves something
// unbalanced must not leave the frame half built: its failure is kept, worded as the host
// words it ("plug-in drawSettings failed: ...", "plug-in drawWindow left 1 window open"), and
// it is called no more in that Dear ImGui frame. The next frame drawn through this calls it
// again (a UI action draws several inside one host frame: a widget ui_list finds in a faulty
// plug-in's window stays there to be clicked), and each distinct failure is kept once. The
// simulated host's frames, its checks and the plug-in's UI tests all draw through it.
class FrameCalls {
 public:
  using WindowOpen = std::function<bool(const PluginWindow&)>;

  // `context` is handed to each plug-in; `driver` logs each window for the listing;
  // `windowOpen` says whether a window is drawn; `host`, when given, draws around them.
  FrameCalls(std::vector<FramePlugin> plugins, std::uintptr_t context, UiDriver& driver,
             WindowOpen windowOpen, HostDrawing* host = nullptr);

  // Draws the plug-ins' part of one frame, from inside the driver's frame; returns whether any
  // window blocks the game's input.
  bool drawFrame();
  // Each plug-in's distinct failures so far, in the plug-ins' order; empty while none failed.
  std::vector<std::string> failures() const;

 private:
  struct Drawn {
    FramePlugin plugin;
    std::string failure;               // in the Dear ImGui frame being drawn
    std::vector<std::string> earlier;  // of the frames before it, each once
  };

  // Moves the failure of the frame drawn last to the earlier ones, unless it is there.
  static void keepFailure(Drawn& drawn);

  void giveContext(Drawn& drawn);
  void drawSettings();
  std::string whose(const Drawn& drawn) const;
  void guarded(Drawn& drawn, const char* what, const std::function<void()>& call);
  void drawn(Drawn& drawn, const char* what, const std::function<void()>& call);
  void report(Drawn& drawn, const char* what, const std::string& fault);

  std::vector<Drawn> plugins_;
  bool several_ = false;
  std::uintptr_t context_;
  UiDriver& driver_;
  WindowOpen windowOpen_;
  HostDrawing* host_;
};

}  // namespace sim
