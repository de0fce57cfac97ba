// scorewarp_offscreen: OSMesa and Dear ImGui's OpenGL2 backend behind three C functions (see
// OffscreenModule.h). Built as a module of its own with a private Dear ImGui copy.
#include "OffscreenModule.h"

#include <GL/osmesa.h>
#include <imgui.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "backends/imgui_impl_opengl2.h"

#define OFFSCREEN_EXPORT __attribute__((visibility("default")))

namespace {

struct Renderer {
  ImGuiContext* context;
  int width;
  int height;
  std::vector<unsigned char> buffer;  // RGBA, what OSMesa draws into
  OSMesaContext mesa;
};

}  // namespace

extern "C" {

OFFSCREEN_EXPORT void* scorewarpOffscreenOpen(ImGuiContext* context, int width, int height,
                                              char* error, int errorSize) {
  auto fail = [&](const char* reason) -> void* {
    std::snprintf(error, static_cast<std::size_t>(errorSize), "%s", reason);
    return nullptr;
  };
  auto* renderer = new Renderer{context, width, height,
                                std::vector<unsigned char>(static_cast<std::size_t>(width) *
                                                           static_cast<std::size_t>(height) * 4),
                                nullptr};
  renderer->mesa = OSMesaCreateContextExt(OSMESA_RGBA, 0, 0, 0, nullptr);
  if (renderer->mesa == nullptr) {
    delete renderer;
    return fail("OSMesa cannot create a context");
  }
  if (!OSMesaMakeCurrent(renderer->mesa, renderer->buffer.data(), GL_UNSIGNED_BYTE, width,
                         height)) {
    OSMesaDestroyContext(renderer->mesa);
    delete renderer;
    return fail("OSMesa cannot draw into a buffer");
  }
  ImGui::SetCurrentContext(context);
  ImGui_ImplOpenGL2_Init();
  ImGui_ImplOpenGL2_NewFrame();  // uploads the font texture, whose id the frame then uses
  return renderer;
}

OFFSCREEN_EXPORT void scorewarpOffscreenRender(void* handle, unsigned char* rgb) {
  const Renderer& renderer = *static_cast<Renderer*>(handle);
  ImGui::SetCurrentContext(renderer.context);
  glViewport(0, 0, renderer.width, renderer.height);
  glClearColor(0.08f, 0.09f, 0.10f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  if (ImDrawData* data = ImGui::GetDrawData()) ImGui_ImplOpenGL2_RenderDrawData(data);
  glFinish();
  // OSMesa's first row is the bottom one; the image's is the top.
  const auto width = static_cast<std::size_t>(renderer.width);
  for (int y = 0; y < renderer.height; ++y) {
    const unsigned char* from =
        &renderer.buffer[static_cast<std::size_t>(renderer.height - 1 - y) * width * 4];
    unsigned char* to = rgb + static_cast<std::size_t>(y) * width * 3;
    for (std::size_t x = 0; x < width; ++x) std::memcpy(to + x * 3, from + x * 4, 3);
  }
}

OFFSCREEN_EXPORT void scorewarpOffscreenClose(void* handle) {
  auto* renderer = static_cast<Renderer*>(handle);
  ImGui::SetCurrentContext(renderer->context);
  ImGui_ImplOpenGL2_Shutdown();
  // Released before it is destroyed, so that OSMesa frees the buffer's framebuffer too.
  OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
  OSMesaDestroyContext(renderer->mesa);
  delete renderer;
}

}  // extern "C"
