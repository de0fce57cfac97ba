/*
 * Rasterises a Dear ImGui frame in memory, without a display, and encodes the picture as PNG.
 * OSMesa draws into buffer_, which must outlive the context bound to it; render copies it out as
 * packed RGB, and encodePng works on that copy alone. The ImGui frame is built between
 * construction and render.
 */
#include "Screenshot.h"

#include <GL/osmesa.h>
#include <imgui.h>
#include <stb_image_write.h>

#include <cstring>

#include "Error.h"
#include "backends/imgui_impl_opengl2.h"

namespace sim {

OffscreenRenderer::OffscreenRenderer(ImGuiContext* context, int width, int height)
    : context_(context),
      width_(width),
      height_(height),
      buffer_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
  OSMesaContext mesa = OSMesaCreateContextExt(OSMESA_RGBA, 0, 0, 0, nullptr);
  if (mesa == nullptr) throw Error("OSMesa cannot create a context");
  if (!OSMesaMakeCurrent(mesa, buffer_.data(), GL_UNSIGNED_BYTE, width, height)) {
    // The destructor does not run when the constructor throws, so the context is freed here.
    OSMesaDestroyContext(mesa);
    throw Error("OSMesa cannot draw into a buffer");
  }
  mesa_ = mesa;
  ImGui::SetCurrentContext(context_);
  ImGui_ImplOpenGL2_Init();
  ImGui_ImplOpenGL2_NewFrame();  // uploads the font texture, whose id the frame then uses
}

OffscreenRenderer::~OffscreenRenderer() {
  ImGui::SetCurrentContext(context_);
  ImGui_ImplOpenGL2_Shutdown();
  // Released before it is destroyed, so that OSMesa frees the buffer's framebuffer too.
  OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
  OSMesaDestroyContext(static_cast<OSMesaContext>(mesa_));
}

RgbImage OffscreenRenderer::render() {
  ImGui::SetCurrentContext(context_);
  glViewport(0, 0, width_, height_);
  glClearColor(0.08f, 0.09f, 0.10f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  // Null until ImGui::Render has run; the picture is then just the background colour.
  if (ImDrawData* data = ImGui::GetDrawData()) ImGui_ImplOpenGL2_RenderDrawData(data);
  // Drawing has to be complete before buffer_ is read directly below.
  glFinish();

  RgbImage image{width_, height_, {}};
  image.pixels.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3);
  // OSMesa's first row is the bottom one; the image's is the top.
  for (int y = 0; y < height_; ++y) {
    // With a height of 720, y = 0 reads buffer row 719.
    const unsigned char* from = &buffer_[static_cast<std::size_t>((height_ - 1 - y) * width_) * 4];
    unsigned char* to = &image.pixels[static_cast<std::size_t>(y * width_) * 3];
    // Copies three of each four bytes, dropping alpha.
    for (int x = 0; x < width_; ++x) std::memcpy(to + x * 3, from + x * 4, 3);
  }
  return image;
}

std::vector<unsigned char> encodePng(const RgbImage& image) {
  std::vector<unsigned char> png;
  // stb takes a plain function pointer, so the lambda captures nothing and reaches png through
  // target.
  auto append = [](void* target, void* data, int size) {
    auto* bytes = static_cast<unsigned char*>(data);
    static_cast<std::vector<unsigned char>*>(target)->insert(
        static_cast<std::vector<unsigned char>*>(target)->end(), bytes, bytes + size);
  };
  if (!stbi_write_png_to_func(append, &png, image.width, image.height, 3, image.pixels.data(),
                              image.width * 3)) {
    throw Error("the PNG encoder failed");
  }
  return png;
}

}  // namespace sim
