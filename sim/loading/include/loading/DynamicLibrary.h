#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// A library opened at run time, the one place that speaks to the platform's loader (dlopen on
// POSIX systems, LoadLibraryExW on Windows). Paths are UTF-8; a path without a folder names the
// file in the current folder, never one found through a search path. Closes the library when
// destroyed; movable, not copyable.
class DynamicLibrary {
 public:
  // Opens the library at `path` and binds all its references now. Throws sim::Error whose
  // message is the platform's reason when it cannot.
  static DynamicLibrary open(const std::string& path);
  // True when the library at `path` is still in the process (after every handle to it was
  // closed, a library that pins itself stays); neither loads it nor keeps it loaded.
  static bool isResident(const std::string& path);

  DynamicLibrary() = default;
  ~DynamicLibrary();
  DynamicLibrary(DynamicLibrary&& other) noexcept;
  DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // The address of the exported symbol `name`; null when the library exports none by that name.
  void* symbol(const char* name) const;
  // The exported function `name` as a pointer of type F; null when there is none.
  template <typename F>
  F function(const char* name) const {
    return reinterpret_cast<F>(symbol(name));
  }
  // The names the library exports (ELF: the symbols its file's dynamic symbol table defines;
  // Windows: its export table), in table order; empty when they cannot be read.
  std::vector<std::string> exportedNames() const;
  // The names of functions and objects the library defines but an export list kept local (ELF:
  // the local symbols of default visibility in its file's full symbol table, none once the file
  // is stripped; Windows: none, a DLL exports only what is marked dllexport).
  std::vector<std::string> keptLocalNames() const;
  // One range of addresses [begin, end) of the library's image in memory.
  struct Region {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
  };
  // The readable ranges of the image of the loaded library or program that holds `address`
  // (ELF: its PT_LOAD segments; Windows: the module from its base to SizeOfImage). Empty when
  // no loaded image holds it. Valid while that library stays open.
  static std::vector<Region> imageHolding(const void* address);
  // The size that the symbol table records for the exported object starting at `address`
  // (ELF: st_size). Nothing where the platform keeps no sizes (Windows exports only addresses)
  // or no symbol starts there.
  static std::optional<std::size_t> objectSize(const void* address);

  // Closes the library now; a no-op when it is not open.
  void close();
  // Lets go of the library without closing it: it stays in memory until the process ends.
  void keepMapped() { handle_ = nullptr; }
  bool isOpen() const { return handle_ != nullptr; }

 private:
  explicit DynamicLibrary(void* handle) : handle_(handle) {}
  void* handle_ = nullptr;
};

}  // namespace sim
