#include "loading/DynamicLibrary.h"

#include <filesystem>
#include <utility>

#include "base/Error.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#endif

namespace sim {

namespace {

#if defined(_WIN32)

// The path as the Windows loader takes it: UTF-16 and absolute, so that a bare file name is the
// file in the current folder rather than one found on the DLL search path.
std::wstring nativePath(const std::string& path) {
  const std::u8string utf8(path.begin(), path.end());
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(utf8), ec);
  if (ec) absolute = std::filesystem::path(utf8);
  return absolute.make_preferred().wstring();
}

// The text of the calling thread's last Windows error about the file `path`, in UTF-8, without
// its line break. Windows' texts name the file as %1.
std::string lastError(const std::string& path) {
  const DWORD code = GetLastError();
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring wide = length > 0 ? std::wstring(text, length) : std::wstring();
  LocalFree(text);
  while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' ')) {
    wide.pop_back();
  }
  if (wide.empty()) return "error " + std::to_string(code);
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size,
                      nullptr, nullptr);
  for (std::size_t at = utf8.find("%1"); at != std::string::npos;
       at = utf8.find("%1", at + path.size())) {
    utf8.replace(at, 2, path);
  }
  return utf8;
}

#else

// The path as dlopen should get it: dlopen looks a bare name up in the library path, while a
// path with a slash is taken as given.
std::string nativePath(const std::string& path) {
  return path.find('/') == std::string::npos ? "./" + path : path;
}

std::string lastError(const std::string& /*path*/) {
  const char* reason = dlerror();
  return reason != nullptr ? reason : "dlopen failed";
}

#endif

}  // namespace

DynamicLibrary DynamicLibrary::open(const std::string& path) {
#if defined(_WIN32)
  // Dependencies of a library opened by its full path are looked for beside it first.
  HMODULE handle = LoadLibraryExW(nativePath(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
#else
  // Every import is bound now, as Windows does: a library that needs a function no library
  // defines is refused here, with the loader's reason, instead of ending the host at the first
  // call. It costs a reload the lookups of all its imports, used or not.
  void* handle = dlopen(nativePath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
  if (handle == nullptr) throw Error(lastError(path));
  return DynamicLibrary(reinterpret_cast<void*>(handle));
}

bool DynamicLibrary::isResident(const std::string& path) {
#if defined(_WIN32)
  HMODULE handle = nullptr;
  return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, nativePath(path).c_str(),
                            &handle) != 0;
#else
  void* handle = dlopen(nativePath(path).c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  dlclose(handle);
  return true;
#endif
}

DynamicLibrary::~DynamicLibrary() { close(); }

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)) {}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
  if (this != &other) {
    close();
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

void* DynamicLibrary::symbol(const char* name) const {
  if (handle_ == nullptr) return nullptr;
#if defined(_WIN32)
  // GetProcAddress returns a function pointer type; an exported object's address comes through
  // it too, so it goes back through void*.
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
#else
  return dlsym(handle_, name);
#endif
}

#if defined(_WIN32)

std::vector<DynamicLibrary::Region> DynamicLibrary::imageHolding(const void* address) {
  HMODULE module = nullptr;
  if (GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          static_cast<LPCWSTR>(address), &module) == 0) {
    return {};
  }
  // A module's handle is its base address, where its DOS header starts.
  const auto* base = reinterpret_cast<const unsigned char*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const auto begin = reinterpret_cast<std::uintptr_t>(base);
  return {{begin, begin + nt->OptionalHeader.SizeOfImage}};
}

std::optional<std::size_t> DynamicLibrary::objectSize(const void* /*address*/) {
  return std::nullopt;
}

#else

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

#endif

void DynamicLibrary::close() {
  if (handle_ == nullptr) return;
#if defined(_WIN32)
  FreeLibrary(static_cast<HMODULE>(handle_));
#else
  dlclose(handle_);
#endif
  handle_ = nullptr;
}

}  // namespace sim
