#include "Screenshot.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <stb_image_write.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>

#include "OffscreenModule.h"
#include "core/DynamicLibrary.h"
#include "core/Error.h"
#include "core/Frames.h"
#include "core/Platform.h"
#include "text/Escape.h"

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

namespace fs = std::filesystem;

[[noreturn]] void cannotWrite(const std::string& path, int error) {
  throw Error(fmt::format("cannot write {}: {}", text::quoted(path), std::strerror(error)));
}

// The file the bytes end in: `path`, or the one a symbolic link at `path` names.
fs::path finalFile(const std::string& path) {
  std::error_code ec;
  if (fs::is_symlink(path, ec)) {
    fs::path target = fs::canonical(path, ec);
    if (!ec) return target;
  }
  return path;
}

// What is at `file` now: nothing or a regular file (replaced whole), or another kind of file
// (written directly). Throws for a folder.
bool replaceable(const std::string& path, const fs::path& file) {
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (fs::is_directory(status)) cannotWrite(path, EISDIR);
  return !fs::exists(status) || fs::is_regular_file(status);
}

// A new file beside `file`, made by this call alone (O_EXCL), open for writing.
struct NewFile {
  fs::path name;
  int fd = -1;
};

NewFile createBeside(const std::string& path, const fs::path& file) {
  static unsigned made = 0;
  for (;;) {
    NewFile created;
    created.name = file.parent_path() / fmt::format(".{}.{}.{}.tmp", file.filename().string(),
                                                    static_cast<long>(getpid()), made++);
    created.fd = open(created.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (created.fd >= 0) return created;
    if (errno != EEXIST) cannotWrite(path, errno);
  }
}

// Writes `bytes` to the descriptor and closes it; false, with errno set, when either fails.
bool writeAndClose(int fd, const std::vector<unsigned char>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      const int error = wrote < 0 ? errno : EIO;
      close(fd);
      errno = error;
      return false;
    }
    done += static_cast<std::size_t>(wrote);
  }
  return close(fd) == 0;
}

// Writes `bytes` to `path`, replaced whole or not at all (Screenshot.h).
void writeReplacing(const std::string& path, const std::vector<unsigned char>& bytes) {
  const fs::path file = finalFile(path);
  if (!replaceable(path, file)) {
    std::ofstream direct(file, std::ios::binary | std::ios::trunc);
    direct.write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
    if (!direct.flush()) cannotWrite(path, errno != 0 ? errno : EIO);
    return;
  }
  const NewFile created = createBeside(path, file);
  // The replaced file's permissions carry over to its replacement.
  struct stat old {};
  if (stat(file.c_str(), &old) == 0) fchmod(created.fd, old.st_mode & 07777);
  int error = 0;
  if (!writeAndClose(created.fd, bytes)) {
    error = errno;
  } else if (rename(created.name.c_str(), file.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    std::error_code ec;
    fs::remove(created.name, ec);
    cannotWrite(path, error);
  }
}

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

void checkScreenshotFile(const std::string& path) {
  const fs::path file = finalFile(path);
  if (!replaceable(path, file)) return;
  std::error_code ec;
  if (fs::exists(file, ec) && access(file.c_str(), W_OK) != 0) cannotWrite(path, errno);
  // The folder takes a new file: made and removed again, so that a crash while the frame is
  // drawn leaves nothing behind.
  const NewFile probe = createBeside(path, file);
  close(probe.fd);
  fs::remove(probe.name, ec);
}

void writePng(const std::string& path, const RgbImage& image) {
  writeReplacing(path, encodePng(image));
}

}  // namespace sim
