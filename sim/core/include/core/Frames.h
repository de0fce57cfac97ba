#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/Console.h"
#include "core/FrameCalls.h"
#include "pluginsdk/plugin.h"

struct ImGuiContext;

namespace sim {

class DrawingSettings;
class UiDriver;
struct PluginSlot;

// What one Frames::draw printed on the console, for a caller that judges the frames (the checks).
struct DrawReport {
  // The driver's lines: each UI action that found nothing, each repair of the drawing it made.
  std::vector<std::string> missed;
  // The plug-ins' failures in the last frame drawn, as printed ("plug-in drawSettings failed:
  // ..."); a frame with one is the last.
  std::vector<std::string> failures;
  // What the plug-ins changed in Dear ImGui's settings between frames, as printed.
  std::vector<std::string> betweenFrames;
};

// The host's drawn frames. Each frame is drawn by the one frame protocol (FrameCalls) with the
// loaded plug-ins in the order they were loaded and the windows opened here.
// Frames are headless: nothing is shown, but widgets can be clicked and selected by label.
class Frames {
 public:
  // Title of the host's settings window, in which the plug-in's panel is drawn.
  static constexpr const char* kSettingsTitle = "BakkesMod Settings";

  explicit Frames(Console& console);
  ~Frames();
  Frames(const Frames&) = delete;
  Frames& operator=(const Frames&) = delete;

  // Draws `count` frames with the plug-ins (none when empty). Each queued UI action is carried
  // out in the frame that follows it; one that finds no such widget is an error. A frame asked
  // for while one is being drawn (a line the plug-in runs from its drawing) is refused with a
  // PlainError. What the driver could not find and a plug-in call that threw are reported on
  // the console after the frame, since a frame may gather several; with several plug-ins each
  // failure starts with its plug-in's name. A plug-in whose call failed is called no more in
  // that frame, and no frame follows it. A signal that stops the line (lineStopSignal() of
  // Platform.h) stops it between two frames with an Error saying how many were drawn.
  // `host`, when given, draws the host's view around the plug-in's drawing in each frame.
  // `plugins` is the simulator's own list, in load order. Returns what it printed.
  DrawReport draw(const std::vector<std::unique_ptr<PluginSlot>>& plugins, int count,
                  HostDrawing* host = nullptr);
  // True while a frame is drawn: no plug-in may be unloaded from under it.
  bool drawing() const { return drawing_; }

  // UI actions for the next frame.
  void click(const std::string& label);
  void select(const std::string& label, const std::string& row);
  void close(const std::string& title);
  // UI actions queued with no frame drawn after them yet.
  std::size_t queuedActions() const;

  // togglemenu with the window's menu key: opens the window (windowOpened) or closes it
  // (windowClosed). Throws PluginError, the window staying as it was, when that call throws.
  void toggleWindow(PluginWindow& window);
  // The window's plug-in is going away: the window is shut without a call into it.
  void forgetWindow(const PluginWindow& window);
  // Whether any plug-in's window is open; whether that one is.
  bool windowOpen() const { return !open_.empty(); }
  bool windowOpen(const PluginWindow& window) const;
  // What blocksGameInput answered in the last drawn frame.
  bool blocksGameInput() const { return blocksGameInput_; }
  // The host's Dear ImGui context, in which every frame is drawn; made (with its font atlas)
  // at the first call.
  ImGuiContext* context();
  // A live window feeds the pointer: frames keep the mouse the window put into the context.
  void setLivePointer(bool live);

  // Dear ImGui's style and IO settings of the host's context are the host's: what a plug-in
  // writes there between frames (from a command or a callback, through the context it kept) is
  // put back before the next frame and reported once on the console, "between frames, a
  // plug-in changed Dear ImGui's style (Alpha) directly; the host put it back (...)", so that
  // no value Dear ImGui asserts on reaches it. The fields a platform writes before each frame
  // are its own: the display's size and scale, the time step, and a live window's mouse and
  // keys. The host changes the settings itself only through `change`, which first puts back
  // what a plug-in changed and then keeps what `change` wrote (a live window's backends). The
  // driver's own log (UiDriver::logWindow) takes the clipboard over only inside a frame.
  void changeSettings(const std::function<void()>& change);

  // The UI driver of these frames, made (with its context and font atlas) when first needed, so
  // that a run that draws no frame does not pay for it.
  UiDriver& driver();

 private:
  Console& console_;
  std::unique_ptr<UiDriver> driver_;
  // The plug-ins' open windows, in the order they were opened.
  std::vector<const PluginWindow*> open_;
  // Puts back and reports what changed in the settings since the last frame; returns the
  // report, empty when nothing changed.
  std::string restoreBetweenFrames();
  // Keeps the settings as they are now as the host's.
  void keepSettings();

  bool blocksGameInput_ = false;
  bool drawing_ = false;
  bool live_ = false;
  // The settings as the last frame (or the host's last change) left them; none before a frame.
  std::unique_ptr<DrawingSettings> settled_;
};

}  // namespace sim
