#include "Screenshot.h"

#include <stb_image_write.h>

#include <string_view>
#include <utility>

#include "OffscreenModule.h"
#include "base/Error.h"
#include "base/Platform.h"
#include "base/WholeFile.h"
#include "core/Frames.h"
#include "loading/DynamicLibrary.h"

namespace sim {

namespace {

// The module, opened at the first screenshot and kept for the rest of the run: closing it
// would unload OSMesa and LLVM, which are not made to be unloaded and loaded again.
struct Module {
  DynamicLibrary library;
  OffscreenOpen open = nullptr;
  OffscreenRender render = nullptr;
  OffscreenClose close = nullptr;
};

const Module& offscreenModule() {
  static const Module* module = [] {
    // Beside the executable (the build puts every program there, the tests' own too), or in
    // the installed tree's library folder.
    DynamicLibrary library = DynamicLibrary::open(shippedFile(SCOREWARP_OFFSCREEN_FILE_NAME));
    auto* loaded = new Module{std::move(library)};
    loaded->open = loaded->library.function<OffscreenOpen>(kOffscreenOpen);
    loaded->render = loaded->library.function<OffscreenRender>(kOffscreenRender);
    loaded->close = loaded->library.function<OffscreenClose>(kOffscreenClose);
    if (loaded->open == nullptr || loaded->render == nullptr || loaded->close == nullptr) {
      throw Error("the off-screen renderer module lacks its entry points");
    }
    return loaded;
  }();
  return *module;
}

}  // namespace

OffscreenRenderer::OffscreenRenderer(Frames& frames, int width, int height)
    : frames_(frames), width_(width), height_(height) {
  const Module& module = offscreenModule();
  char error[256] = "";
  frames.changeSettings([&] {
    renderer_ = module.open(frames.context(), width, height, error, static_cast<int>(sizeof error));
  });
  if (renderer_ == nullptr) throw Error(error);
}

OffscreenRenderer::~OffscreenRenderer() {
  frames_.changeSettings([this] { offscreenModule().close(renderer_); });
}

RgbImage OffscreenRenderer::render() {
  RgbImage image{width_, height_, {}};
  image.pixels.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3);
  offscreenModule().render(renderer_, image.pixels.data());
  return image;
}

namespace {

// The image as PNG bytes.
std::vector<unsigned char> encodePng(const RgbImage& image) {
  std::vector<unsigned char> png;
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

}  // namespace

void checkScreenshotFile(const std::string& path) { requireWritableFile(path, ""); }

void writePng(const std::string& path, const RgbImage& image) {
  const std::vector<unsigned char> png = encodePng(image);
  writeWholeFile(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), "");
}

}  // namespace sim
