#include "LiveWindow.h"

#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <fmt/format.h>
#include <imgui.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "ClickRecord.h"
#include "GlfwKeys.h"
#include "HostView.h"
#include "Screenshot.h"
#include "SessionRecord.h"
#include "backends/imgui_impl_glfw.h"
#include "backends/imgui_impl_opengl3.h"
#include "base/Error.h"
#include "base/ExitStatus.h"
#include "base/MessagePrefix.h"
#include "base/Platform.h"
#include "core/Simulator.h"
#include "text/Escape.h"
#include "uidriving/UiDriver.h"
#include "view/View.h"

namespace sim {

namespace {

// The host's menu key: shows and hides the settings window.
constexpr int kMenuKey = GLFW_KEY_F2;
// Closes what is open in the window, the window itself last, as the window manager's close
// button does; where there is no window manager (a virtual display) the only way besides a
// `quit` line.
constexpr int kCloseKey = GLFW_KEY_ESCAPE;
// Frames drawn before the window takes its own screenshot: windows settle in the first two.
constexpr int kScreenshotFrame = 3;
// Real time the physics may fall behind before it skips ahead (a stalled window).
constexpr double kMaxLag = 0.25;

// The OpenGL calls made here, from the window's own context (never another library's).
struct Gl {
  decltype(&glViewport) viewport;
  decltype(&glClearColor) clearColor;
  decltype(&glClear) clear;
  decltype(&glPixelStorei) pixelStore;
  decltype(&glReadPixels) readPixels;
};

template <typename F>
void load(F& function, const char* name) {
  function = reinterpret_cast<F>(glfwGetProcAddress(name));
}

// What the window's callbacks saw since the host last looked.
struct Input {
  std::vector<const char*> keys;  // host key names pressed, in order
  bool menuKey = false;
  bool closeKey = false;
  bool leftPressed = false;  // the left button went down, on any window
};

Input& inputOf(GLFWwindow* window) {
  return *static_cast<Input*>(glfwGetWindowUserPointer(window));
}

void onKey(GLFWwindow* window, int key, int, int action, int) {
  if (action != GLFW_PRESS) return;
  if (key == kCloseKey) {
    inputOf(window).closeKey = true;
  } else if (key == kMenuKey) {
    inputOf(window).menuKey = true;
  } else if (const char* name = hostKeyName(key)) {
    inputOf(window).keys.push_back(name);
  }
}

void onMouseButton(GLFWwindow* window, int button, int action, int) {
  if (action == GLFW_PRESS && button == GLFW_MOUSE_BUTTON_LEFT) inputOf(window).leftPressed = true;
  if (action != GLFW_PRESS || ImGui::GetIO().WantCaptureMouse) return;
  if (const char* name = hostMouseButtonName(button)) inputOf(window).keys.push_back(name);
}

void onScroll(GLFWwindow* window, double, double y) {
  if (ImGui::GetIO().WantCaptureMouse || y == 0.0) return;
  inputOf(window).keys.push_back(y > 0.0 ? "MouseScrollUp" : "MouseScrollDown");
}

// ---- The window and its OpenGL context

// The value of the environment variable `name`; empty when it is unset.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// What GLFW said last when it failed, for the message that reports the failure.
std::string& glfwFault() {
  static std::string fault;
  return fault;
}

void onGlfwError(int, const char* description) {
  glfwFault() = description != nullptr ? description : "";
}

// `what`, with GLFW's own words for why, when it gave any.
std::string withGlfwReason(std::string what) {
  if (!glfwFault().empty()) what += ": " + glfwFault();
  return what;
}

// Why GLFW cannot start here, naming the display it tries: the X display, else the Wayland
// one. Empty when it started, which the caller ends with glfwTerminate. Windows needs no
// display.
std::string startGlfw() {
  glfwFault().clear();
  glfwSetErrorCallback(onGlfwError);
#if !defined(_WIN32)
  const std::string x11 = environment("DISPLAY");
  const std::string wayland = environment("WAYLAND_DISPLAY");
  if (x11.empty() && wayland.empty()) return "DISPLAY is not set";
  if (!glfwInit()) {
    if (!x11.empty()) {
      return withGlfwReason(fmt::format("cannot open display {}", text::quoted(x11)));
    }
    return withGlfwReason(fmt::format("cannot open Wayland display {}, and DISPLAY is not set",
                                      text::quoted(wayland)));
  }
#else
  if (!glfwInit()) return withGlfwReason("cannot start GLFW");
#endif
  return {};
}

// A window of the host's size with an OpenGL 3 context made current; null, after one line on
// `err`, when there is no display or no such context.
GLFWwindow* openWindow(std::ostream& err) {
  if (const std::string fault = startGlfw(); !fault.empty()) {
    err << kMessagePrefix << "--window: " << text::escaped(fault) << "\n";
    return nullptr;
  }
  glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  GLFWwindow* window =
      glfwCreateWindow(HostView::kWidth, HostView::kHeight, "scorewarp-sim", nullptr, nullptr);
  if (window == nullptr) {
    glfwTerminate();
    err << kMessagePrefix
        << "--window: " << text::escaped(withGlfwReason("cannot make an OpenGL 3 window")) << "\n";
    return nullptr;
  }
  glfwMakeContextCurrent(window);
  glfwSwapInterval(1);
  return window;
}

Gl loadGl() {
  Gl gl{};
  load(gl.viewport, "glViewport");
  load(gl.clearColor, "glClearColor");
  load(gl.clear, "glClear");
  load(gl.pixelStore, "glPixelStorei");
  load(gl.readPixels, "glReadPixels");
  return gl;
}

void closeWindow(GLFWwindow* window) {
  glfwDestroyWindow(window);
  glfwTerminate();
}

// ---- Dear ImGui on the host's context, and the window's input

// Hands the window's input to `input` and sets Dear ImGui's GLFW and OpenGL3 backends up on the
// host's context.
void startImGui(GLFWwindow* window, Frames& frames, Input& input) {
  glfwSetWindowUserPointer(window, &input);
  // Set before the backend's, which call these after their own.
  glfwSetKeyCallback(window, onKey);
  glfwSetMouseButtonCallback(window, onMouseButton);
  glfwSetScrollCallback(window, onScroll);
  // What the backends write into the context's settings is the host's.
  frames.changeSettings([&] {
    ImGui::SetCurrentContext(frames.context());
    ImGui_ImplGlfw_InitForOpenGL(window, true);
    ImGui_ImplOpenGL3_Init("#version 130");
  });
}

void stopImGui(Frames& frames) {
  frames.changeSettings([&] {
    ImGui::SetCurrentContext(frames.context());
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
  });
}

// Runs the keys pressed since the last frame, as the host hands them on; a bound one's
// `press` goes into the record (an unbound one does nothing).
void handOnKeys(Simulator& simulator, HostView& view, Input& input, GLFWwindow* window,
                SessionRecord* record) {
  if (input.menuKey) view.showSettings(!view.settingsShown());
  // A popup first, then a typed line: neither lost by closing the window under them.
  if (input.closeKey && !view.takeEscape()) glfwSetWindowShouldClose(window, GLFW_TRUE);
  input.menuKey = false;
  input.closeKey = false;
  const bool uiTakesKeys = (simulator.windowOpen() && simulator.frames().blocksGameInput()) ||
                           ImGui::GetIO().WantTextInput;
  std::vector<const char*> keys;
  keys.swap(input.keys);
  if (uiTakesKeys) return;
  for (const char* key : keys) {
    const std::string line = std::string("press ") + key;
    if (record != nullptr && simulator.console().binds().contains(key)) record->lineRan(line);
    simulator.runLine(line);
  }
}

// Runs the line typed into the console pane in the last frame, echoed as a typed line is.
void runTypedLine(Simulator& simulator, HostView& view, SessionRecord* record) {
  if (std::optional<std::string> line = view.takeTypedLine()) {
    simulator.console().log("] " + *line);
    if (record != nullptr) record->lineRan(*line);
    simulator.runLine(*line);
  }
}

// ---- A frame

// True once the window is to close: closed, told to by a line, or the run stopped.
bool windowDone(Simulator& simulator, GLFWwindow* window) {
  return glfwWindowShouldClose(window) || simulator.quitRequested() || stopSignal() != 0;
}

// The physics' clock: the real time it has not run yet.
struct RealTime {
  double last = glfwGetTime();
  double behind = 0.0;
};

// Runs the physics' fixed steps for the real time gone by; a goal is replied as `sim_run`'s.
void runPhysics(Simulator& simulator, RealTime& clock, SessionRecord* record) {
  const double step = 1.0 / arena::kStepsPerSecond;
  const double now = glfwGetTime();
  clock.behind = std::min(clock.behind + now - clock.last, kMaxLag);
  clock.last = now;
  for (; clock.behind >= step; clock.behind -= step) {
    const std::optional<int> goal = simulator.game().step();
    if (record != nullptr) record->stepped(goal.has_value());
    if (goal) simulator.console().reply("goal " + std::to_string(*goal));
  }
}

// Real time between two looks at the watched files: a rebuild is seen within it, and the
// frames between pay nothing for the watch.
constexpr double kWatchEvery = 0.025;

// Reloads, between two frames, the plug-ins whose files were rebuilt (the watch's own `sim:`
// line goes to the console, and so to its pane); the record notes each reload, which a replay
// cannot make. `lastLook` is when the files were last looked at.
void pollWatch(const WindowWatch& watch, double& lastLook, SessionRecord* record) {
  const double now = glfwGetTime();
  if (!watch || now - lastLook < kWatchEvery) return;
  lastLook = now;
  for (const std::string& path : watch()) {
    if (record != nullptr) record->reloaded(path);
  }
}

// Draws the host's frame with the view, and renders it into the window's back buffer.
void renderFrame(const Gl& gl, HostView& view, ImGuiContext* context) {
  ImGui::SetCurrentContext(context);
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplGlfw_NewFrame();
  view.drawFrame();
  ImGui::SetCurrentContext(context);
  gl.viewport(0, 0, HostView::kWidth, HostView::kHeight);
  gl.clearColor(0.08f, 0.09f, 0.10f, 1.0f);
  gl.clear(GL_COLOR_BUFFER_BIT);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// The frame rendered into the back buffer, top row first.
RgbImage readFrame(const Gl& gl) {
  const int width = HostView::kWidth;
  const int height = HostView::kHeight;
  std::vector<unsigned char> rows(static_cast<std::size_t>(width * height) * 3);
  gl.pixelStore(GL_PACK_ALIGNMENT, 1);
  gl.readPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
  RgbImage image{width, height, std::vector<unsigned char>(rows.size())};
  const std::size_t stride = static_cast<std::size_t>(width) * 3;
  for (int y = 0; y < height; ++y) {
    std::memcpy(&image.pixels[static_cast<std::size_t>(y) * stride],
                &rows[static_cast<std::size_t>(height - 1 - y) * stride], stride);
  }
  return image;
}

// Writes the frame rendered into the back buffer to `path` as a PNG: kExitOk, or kExitFailed
// after saying why on `err`.
int writeFrame(const Gl& gl, const std::string& path, std::ostream& err) {
  try {
    writePng(path, readFrame(gl));
    return kExitOk;
  } catch (const Error& e) {
    err << kMessagePrefix << text::escaped(e.what()) << "\n";
    return kExitFailed;
  }
}

}  // namespace

std::string windowUnavailable() {
  // Kept started (glfwInit again is then a no-op) until the window closes: see View.h.
  return startGlfw();
}

int runLiveWindow(Simulator& simulator, HostView& view, std::ostream& err,
                  const LiveWindowTasks& tasks) {
  SessionRecord* record = tasks.record;
  // Open a window on the display.
  GLFWwindow* window = openWindow(err);
  if (window == nullptr) return kExitCannotStart;
  const Gl gl = loadGl();

  // Hand its input to the host and set Dear ImGui's backends up on the host's context.
  Input input;
  ImGuiContext* context = simulator.frames().context();
  startImGui(window, simulator.frames(), input);
  simulator.frames().setLivePointer(true);

  // Run the host in real time until the window is closed (Escape, the close button), a line
  // ends the run (`quit` typed in the console pane or run by a bind), or a signal that stops
  // the run (SIGINT, SIGTERM, SIGHUP) closes it.
  int status = kExitOk;
  RealTime clock;
  std::optional<ClickRecord> clicks;
  if (record != nullptr) clicks.emplace(*record);
  double lastWatch = clock.last;
  for (int frame = 1; !windowDone(simulator, window); ++frame) {
    glfwPollEvents();
    handOnKeys(simulator, view, input, window, record);
    runPhysics(simulator, clock, record);
    if (clicks) clicks->beforeFrame(simulator.frames().driver(), input.leftPressed);
    input.leftPressed = false;
    renderFrame(gl, view, context);
    if (record != nullptr) record->frameDrawn();
    if (clicks) clicks->afterFrame(simulator.frames().driver(), *context);
    if (!tasks.screenshot.empty() && frame == kScreenshotFrame) {
      status = writeFrame(gl, tasks.screenshot, err);
      glfwSetWindowShouldClose(window, GLFW_TRUE);
    }
    glfwSwapBuffers(window);
    runTypedLine(simulator, view, record);
    // Under --watch a rebuilt plug-in is swapped in here, between frames, never within one.
    pollWatch(tasks.watch, lastWatch, record);
    // Whoever reads the console sees what this frame printed while the window stays open.
    simulator.console().out().flush();
  }

  // Take the backends off the host's context and close the window.
  simulator.frames().setLivePointer(false);
  stopImGui(simulator.frames());
  closeWindow(window);
  return status;
}

}  // namespace sim
