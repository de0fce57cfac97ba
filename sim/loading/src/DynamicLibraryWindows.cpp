// Libraries opened through the Windows loader: LoadLibraryExW by a UTF-16 absolute path.
#include <windows.h>

#include <filesystem>
#include <string>

#include "loading/DynamicLibrary.h"
#include "base/Error.h"

namespace sim {

namespace {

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

}  // namespace

DynamicLibrary DynamicLibrary::open(const std::string& path) {
  // Dependencies of a library opened by its full path are looked for beside it first.
  HMODULE handle = LoadLibraryExW(nativePath(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (handle == nullptr) throw Error(lastError(path));
  return DynamicLibrary(reinterpret_cast<void*>(handle));
}

bool DynamicLibrary::isResident(const std::string& path) {
  HMODULE handle = nullptr;
  return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, nativePath(path).c_str(),
                            &handle) != 0;
}

void* DynamicLibrary::symbol(const char* name) const {
  if (handle_ == nullptr) return nullptr;
  // GetProcAddress returns a function pointer type; an exported object's address comes through
  // it too, so it goes back through void*.
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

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

void DynamicLibrary::close() {
  if (handle_ == nullptr) return;
  FreeLibrary(static_cast<HMODULE>(handle_));
  handle_ = nullptr;
}

}  // namespace sim
