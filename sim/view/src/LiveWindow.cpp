#include "LiveWindow.h"

#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <imgui.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "GlfwKeys.h"
#include "HostView.h"
#include "Screenshot.h"
#include "backends/imgui_impl_glfw.h"
#include "backends/imgui_impl_opengl3.h"
#include "core/Error.h"
#include "core/ExitStatus.h"
#include "core/Platform.h"
#include "core/Simulator.h"

namespace sim {

namespace {

// The host's menu key: shows and hides the settings window.
constexpr int kMenuKey = GLFW_KEY_F2;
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
};

Input& inputOf(GLFWwindow* window) {
  return *static_cast<Input*>(glfwGetWindowUserPointer(window));
}

void onKey(GLFWwindow* window, int key, int, int action, int) {
  if (action != GLFW_PRESS) return;
  if (key == kMenuKey) {
    inputOf(window).menuKey = true;
  } else if (const char* name = hostKeyName(key)) {
    inputOf(window).keys.push_back(name);
  }
}

void onMouseButton(GLFWwindow* window, int button, int action, int) {
  if (action != GLFW_PRESS || ImGui::GetIO().WantCaptureMouse) return;
  if (const char* name = hostMouseButtonName(button)) inputOf(window).keys.push_back(name);
}

void onScroll(GLFWwindow* window, double, double y) {
  if (ImGui::GetIO().WantCaptureMouse || y == 0.0) return;
  inputOf(window).keys.push_back(y > 0.0 ? "MouseScrollUp" : "MouseScrollDown");
}

RgbImage readFrame(const Gl& gl, int width, int height) {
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

// Runs the keys pressed since the last frame, as the host hands them on.
void handOnKeys(Simulator& simulator, HostView& view, Input& input) {
  if (input.menuKey) view.showSettings(!view.settingsShown());
  input.menuKey = false;
  const bool uiTakesKeys = (simulator.windowOpen() && simulator.frames().blocksGameInput()) ||
                           ImGui::GetIO().WantTextInput;
  std::vector<const char*> keys;
  keys.swap(input.keys);
  if (uiTakesKeys) return;
  for (const char* key : keys) simulator.runLine(std::string("press ") + key);
}

}  // namespace

int runLiveWindow(Simulator& simulator, HostView& view, std::ostream& err,
                  const std::string& screenshot) {
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
    err << "scorewarp-sim: --window needs a display, and none is set (DISPLAY is empty)\n";
    return kExitCannotStart;
  }
  if (!glfwInit()) {
    err << "scorewarp-sim: --window cannot open the display\n";
    return kExitCannotStart;
  }
  glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  GLFWwindow* window =
      glfwCreateWindow(HostView::kWidth, HostView::kHeight, "scorewarp-sim", nullptr, nullptr);
  if (window == nullptr) {
    glfwTerminate();
    err << "scorewarp-sim: --window cannot make an OpenGL 3 window\n";
    return kExitCannotStart;
  }
  glfwMakeContextCurrent(window);
  glfwSwapInterval(1);
  Gl gl{};
  load(gl.viewport, "glViewport");
  load(gl.clearColor, "glClearColor");
  load(gl.clear, "glClear");
  load(gl.pixelStore, "glPixelStorei");
  load(gl.readPixels, "glReadPixels");

  Input input;
  glfwSetWindowUserPointer(window, &input);
  // Set before the backend's, which call these after their own.
  glfwSetKeyCallback(window, onKey);
  glfwSetMouseButtonCallback(window, onMouseButton);
  glfwSetScrollCallback(window, onScroll);
  ImGuiContext* context = simulator.frames().context();
  ImGui::SetCurrentContext(context);
  ImGui_ImplGlfw_InitForOpenGL(window, true);
  ImGui_ImplOpenGL3_Init("#version 130");
  simulator.frames().setLivePointer(true);

  int status = 0;
  const double step = 1.0 / arena::kStepsPerSecond;
  double lastTime = glfwGetTime();
  double behind = 0.0;
  // A signal that stops the run (SIGINT, SIGTERM, SIGHUP) closes the window.
  for (int frame = 1; !glfwWindowShouldClose(window) && stopSignal() == 0; ++frame) {
    glfwPollEvents();
    handOnKeys(simulator, view, input);
    const double now = glfwGetTime();
    behind = std::min(behind + now - lastTime, kMaxLag);
    lastTime = now;
    for (; behind >= step; behind -= step) {
      if (std::optional<int> goal = simulator.game().step()) {
        simulator.console().reply("goal " + std::to_string(*goal));
      }
    }

    ImGui::SetCurrentContext(context);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    view.drawFrame();
    ImGui::SetCurrentContext(context);
    gl.viewport(0, 0, HostView::kWidth, HostView::kHeight);
    gl.clearColor(0.08f, 0.09f, 0.10f, 1.0f);
    gl.clear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    if (!screenshot.empty() && frame == kScreenshotFrame) {
      try {
        writePng(screenshot, readFrame(gl, HostView::kWidth, HostView::kHeight));
      } catch (const Error& e) {
        err << "scorewarp-sim: " << pluginsdk::escaped(e.what()) << "\n";
        status = kExitFailed;
      }
      glfwSetWindowShouldClose(window, GLFW_TRUE);
    }
    glfwSwapBuffers(window);
    if (std::optional<std::string> line = view.takeTypedLine()) {
      simulator.console().log("] " + *line);
      simulator.runLine(*line);
    }
  }

  simulator.frames().setLivePointer(false);
  ImGui::SetCurrentContext(context);
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplGlfw_Shutdown();
  glfwDestroyWindow(window);
  glfwTerminate();
  return status;
}

}  // namespace sim
