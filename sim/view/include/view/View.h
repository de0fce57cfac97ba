#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/Simulator.h"

namespace sim {

class Console;

// Where a live window writes its session as console lines that replay it (`--record=FILE`):
// `path` empty for none; `header` the text the record starts with (each line ending in a
// newline), what the run did before the window opened.
struct WindowRecord {
  std::string path;
  std::string header;
};

// What a live window calls between frames, about every 25 ms, under --watch: reloads each
// loaded plug-in whose file was rebuilt (writing what it says on the console) and returns the
// paths of the files it reloaded. The command line, which owns the watch, hands it over; empty
// for none.
using WindowWatch = std::function<std::vector<std::string>()>;

// The simulated host made visible: each frame drawn with the view shows the arena, the host's
// settings window with the plug-in's panel, the plug-in's window while open, and a console
// pane. Drawing it reads the game and the console and changes neither.
//
// The view is optional in the build (it needs OSMesa, GLFW and stb on Linux); without it every
// operation says so.
class View : public Attachment {
 public:
  virtual ~View() = default;

  // Draws one frame with the view (carrying out queued UI actions, as `frame` does) and writes
  // it to `path` as an opaque RGB PNG, the same bytes for the same input on one machine. Needs
  // no display. Throws sim::Error, before drawing, when the file cannot be written or the live
  // window is open. The file is replaced whole or not at all (see writePng).
  virtual void screenshot(const std::string& path) = 0;

  // Opens a live window on the display and runs the host in it, in real time, until the
  // window is closed. Returns the exit status (core/ExitStatus.h): kExitOk closed,
  // kExitCannotStart no display or no view in the build (after saying so on `err`).
  // `screenshot`, when not empty, is written from the window's first frames and then the window
  // closes by itself (for tests under a virtual display); kExitFailed when it cannot be.
  // With `record.path` set, the session is written there whole once the window closes, however
  // it closes (a stop signal too); kExitFailed, after one line on `err`, when it cannot be.
  // With `watch` set, a plug-in it reloads is drawn by its new version from the next frame, and
  // the record notes the reload as a comment (a replay does not rebuild files).
  virtual int openWindow(std::ostream& err, const std::string& screenshot,
                         const WindowRecord& record, const WindowWatch& watch) = 0;

  // Adds the view's console command (sim_screenshot) to `console`, as a host command
  // (core/HostCommand.h).
  virtual void addCommands(Console& console) = 0;
};

// True when this build has the view.
bool viewBuilt();

// Why the live window cannot open here and now, as the reason after "--window: ": empty when
// it can (GLFW opens the display), else `DISPLAY is not set` or `cannot open display ":99"`
// naming the display tried; without the view in the build, that it is not built. The command
// line asks before it loads the plug-in. When the display opens, it stays open for the window
// to come: a virtual X server with no other client resets when its last one leaves, and
// refuses the window's connection while it does.
std::string windowUnavailable();

// Makes the view of `simulator`, adds its console commands and attaches it there: the
// simulator owns it from then on. Without the view in the build, one whose operations fail with
// "the view is not built".
View& attachView(Simulator& simulator);

}  // namespace sim
