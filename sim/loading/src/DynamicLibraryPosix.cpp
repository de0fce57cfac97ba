// Libraries opened through the dynamic linker: dlopen, and the ELF program headers for what a
// library's image holds.
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>

#include "base/Error.h"
#include "loading/CrashFrames.h"
#include "loading/DynamicLibrary.h"

namespace sim {

namespace {

// The path as dlopen should get it: dlopen looks a bare name up in the library path, while a
// path with a slash is taken as given.
std::string nativePath(const std::string& path) {
  return path.find('/') == std::string::npos ? "./" + path : path;
}

std::string lastError(const std::string& /*path*/) {
  const char* reason = dlerror();
  return reason != nullptr ? reason : "dlopen failed";
}

}  // namespace

DynamicLibrary DynamicLibrary::open(const std::string& path) {
  // Every import is bound now, as Windows does: a library that needs a function no library
  // defines is refused here, with the loader's reason, instead of ending the host at the first
  // call. It costs a reload the lookups of all its imports, used or not.
  void* handle = dlopen(nativePath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) throw Error(lastError(path));
  noteCrashImage(handle, path);
  return DynamicLibrary(reinterpret_cast<void*>(handle));
}

bool DynamicLibrary::isResident(const std::string& path) {
  void* handle = dlopen(nativePath(path).c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  dlclose(handle);
  return true;
}

void* DynamicLibrary::symbol(const char* name) const {
  if (handle_ == nullptr) return nullptr;
  return dlsym(handle_, name);
}

std::vector<DynamicLibrary::Region> DynamicLibrary::imageHolding(const void* address) {
  Dl_info info{};
  link_map* map = nullptr;
  if (dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 ||
      map == nullptr) {
    return {};
  }
  struct Search {
    const link_map* map;
    std::vector<Region> regions;
  } search{map, {}};
  dl_iterate_phdr(
      [](dl_phdr_info* object, std::size_t, void* data) {
        auto& found = *static_cast<Search*>(data);
        if (object->dlpi_addr != found.map->l_addr || object->dlpi_name == nullptr ||
            std::strcmp(object->dlpi_name, found.map->l_name) != 0) {
          return 0;
        }
        for (ElfW(Half) i = 0; i < object->dlpi_phnum; ++i) {
          const ElfW(Phdr)& segment = object->dlpi_phdr[i];
          if (segment.p_type != PT_LOAD || (segment.p_flags & PF_R) == 0) continue;
          const std::uintptr_t begin = object->dlpi_addr + segment.p_vaddr;
          found.regions.push_back({begin, begin + segment.p_memsz});
        }
        return 1;
      },
      &search);
  return search.regions;
}

std::optional<std::size_t> DynamicLibrary::objectSize(const void* address) {
  Dl_info info{};
  void* found = nullptr;
  if (dladdr1(address, &info, &found, RTLD_DL_SYMENT) == 0 || found == nullptr ||
      info.dli_saddr != address) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(static_cast<const ElfW(Sym)*>(found)->st_size);
}

void DynamicLibrary::close() {
  if (handle_ == nullptr) return;
  forgetCrashImage(handle_);
  dlclose(handle_);
  handle_ = nullptr;
}

}  // namespace sim
