#pragma once

#include <string>
#include <vector>

namespace sim {

class Frames;

// An image as rows of RGB bytes, top row first.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;  // width * height * 3
};

// Renders the host's Dear ImGui frames without a display: an OSMesa context drawing into
// memory, with Dear ImGui's OpenGL2 backend set up on `context` for the renderer's lifetime,
// both in the module scorewarp_offscreen, opened at the first renderer made (OffscreenModule.h).
// Create it before the frame is drawn (the frame's text needs the font texture it uploads). The
// backend's settings are the host's own change to the context (Frames::changeSettings).
class OffscreenRenderer {
 public:
  // Throws sim::Error when the module cannot be opened or OSMesa cannot make a context.
  OffscreenRenderer(Frames& frames, int width, int height);
  // Takes the backend off the context again.
  ~OffscreenRenderer();
  OffscreenRenderer(const OffscreenRenderer&) = delete;
  OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

  // Renders the context's last drawn frame on an opaque background.
  RgbImage render();

 private:
  Frames& frames_;
  int width_;
  int height_;
  void* renderer_ = nullptr;  // the module's
};

// A picture's file is written as every file the host writes whole (core/WholeFile.h): replaced
// whole or not at all through a new file beside it, a symbolic link kept and the file it names
// replaced, a FIFO or a device (/dev/stdout) written as it is.

// Tells, before anything is drawn, whether `path` can take a picture: throws sim::Error
// ("cannot write "PATH": REASON") when its folder takes no new file, it is a folder, or it is a
// file that may not be written. Leaves nothing behind.
void checkScreenshotFile(const std::string& path);

// Writes `image` to `path` as a PNG, as stb's image writer encodes it, replaced as above: the
// one way the view writes a picture, whether the off-screen renderer or the live window drew
// it. Throws sim::Error as checkScreenshotFile does, or when the encoder fails, `path`
// unchanged and no other file left behind.
void writePng(const std::string& path, const RgbImage& image);

}  // namespace sim
