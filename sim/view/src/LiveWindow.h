#pragma once

#include <ostream>
#include <string>

#include "view/View.h"

namespace sim {

class HostView;
class SessionRecord;
class Simulator;

// The host in a real window (GLFW, Dear ImGui's OpenGL3 backend), until the window closes.
//
// The physics runs at its fixed step in real time. A key goes to the host under its host name:
// it presses that key's bind (as `press KEY`), unless the UI takes the keyboard (the plug-in's
// open window answers blocksGameInput true, or a text field has focus). F2 shows and hides the
// host's settings window, as the real host's menu key does. The mouse works every window and
// the console pane runs the lines typed into it.
//
// Escape (which fires no bind) closes an open popup first, else abandons the line typed into the
// console pane (HostView::takeEscape); with neither open, it closes the window.
//
// The window closes when closed by the window manager, on such an Escape, once a
// line ends the run (`quit` or `exit`, typed in the console pane or run by a bind), or when a
// stop signal comes. Standard output is flushed after each frame.
//
// Returns the exit status (core/ExitStatus.h): kExitOk once closed; kExitCannotStart after one
// line on `err` when there is no display or no OpenGL 3 context. With `screenshot` set, the
// window writes its third frame there as a PNG and closes (kExitFailed, after one line on
// `err`, if the file cannot be written). With `record` set, what the window runs goes into it
// (SessionRecord.h): typed lines, bound keys' presses, the physics' steps and the frames, the
// clicks and picks in the plug-in's UI (ClickRecord.h), and a comment for each reload. With
// `watch` set, it is called between frames, at most every 25 ms of real time (a stat of each
// plug-in's file), and the frames after a reload draw the new version.
struct LiveWindowTasks {
  std::string screenshot;
  SessionRecord* record = nullptr;
  WindowWatch watch;
};
int runLiveWindow(Simulator& simulator, HostView& view, std::ostream& err,
                  const LiveWindowTasks& tasks);

}  // namespace sim
