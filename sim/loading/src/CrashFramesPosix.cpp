// The crash frames' capture on POSIX systems: glibc's backtrace, against the images of the
// plug-in libraries the loader noted.
#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "loading/CrashFrames.h"

namespace sim {

namespace {

// The plug-in libraries open now: their load bias (what an offset is counted from), the extent
// of their loaded segments, and their path. Written by the loader's thread outside any crash.
constexpr int kImages = 8;
struct Image {
  std::atomic<std::uintptr_t> bias{0};
  std::uintptr_t begin = 0;
  std::uintptr_t end = 0;
  void* handle = nullptr;
  char path[kCrashImagePathMax] = {};
};
Image images[kImages];

// The extent of the loaded segments of the object whose bias is `bias`.
void findExtent(std::uintptr_t bias, Image& image) {
  image.begin = image.end = 0;
  struct Search {
    std::uintptr_t bias;
    Image* image;
  } search{bias, &image};
  dl_iterate_phdr(
      [](dl_phdr_info* object, std::size_t, void* data) {
        auto& found = *static_cast<Search*>(data);
        if (object->dlpi_addr != found.bias) return 0;
        for (ElfW(Half) i = 0; i < object->dlpi_phnum; ++i) {
          const ElfW(Phdr)& segment = object->dlpi_phdr[i];
          if (segment.p_type != PT_LOAD) continue;
          const std::uintptr_t begin = object->dlpi_addr + segment.p_vaddr;
          const std::uintptr_t end = begin + segment.p_memsz;
          if (found.image->begin == 0 || begin < found.image->begin) found.image->begin = begin;
          found.image->end = std::max(found.image->end, end);
        }
        return 1;
      },
      &search);
}

}  // namespace

void prepareCrashFrames() {
  void* frames[1];
  (void)backtrace(frames, 1);
}

void noteCrashImage(void* handle, const std::string& path) noexcept {
  link_map* map = nullptr;
  if (handle == nullptr || dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) return;
  for (Image& image : images) {
    if (image.handle != nullptr && image.handle != handle) continue;
    image.bias.store(0, std::memory_order_release);
    image.handle = handle;
    findExtent(map->l_addr, image);
    const std::size_t size = std::min(path.size(), kCrashImagePathMax - 1);
    std::memcpy(image.path, path.data(), size);
    image.path[size] = '\0';
    image.bias.store(map->l_addr, std::memory_order_release);
    return;
  }
}

void forgetCrashImage(void* handle) noexcept {
  for (Image& image : images) {
    if (image.handle != handle) continue;
    image.bias.store(0, std::memory_order_release);
    image.handle = nullptr;
  }
}

void captureCrashFrames(CrashFrames& frames) {
  constexpr int kDepth = 64;
  void* addresses[kDepth];
  const int depth = backtrace(addresses, kDepth);
  frames.count = 0;
  const Image* found = nullptr;
  for (int i = 0; i < depth && frames.count < kCrashFramesMax; ++i) {
    const auto address = reinterpret_cast<std::uintptr_t>(addresses[i]);
    for (const Image& image : images) {
      const std::uintptr_t bias = image.bias.load(std::memory_order_acquire);
      if (bias == 0 || address < image.begin || address >= image.end) continue;
      if (found == nullptr) found = &image;
      if (found == &image) frames.offsets[frames.count++] = address - bias;
    }
  }
  if (found != nullptr) std::memcpy(frames.library, found->path, kCrashImagePathMax);
}

}  // namespace sim
