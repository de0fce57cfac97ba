/*
 * Answers two questions that each system answers its own way: where a file beside the executable
 * is, and whether standard input is a terminal.
 */
#include "Platform.h"

#include <cstddef>
#include <string_view>

#if defined(_WIN32)
#include <io.h>
#include <stdio.h>
#include <windows.h>

#include <filesystem>
#else
#include <unistd.h>
#endif

namespace sim {

std::string besideExecutable(const std::string& fileName) {
#if defined(_WIN32)
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return fileName;
    // On truncation the returned length equals the buffer size, so only a smaller one is a whole
    // path; otherwise the buffer doubles, from 260 to 520 and on.
    if (length < buffer.size()) {
      buffer.resize(length);
      break;
    }
    buffer.resize(buffer.size() * 2);
  }
  const std::filesystem::path folder = std::filesystem::path(buffer).parent_path();
  // Going through char8_t marks the bytes as UTF-8, so the system's code page plays no part.
  const std::u8string path = (folder / std::u8string(fileName.begin(), fileName.end())).u8string();
  return std::string(path.begin(), path.end());
#else
  // The executable's own path; one that does not fit the buffer is not used.
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self);
  // readlink cuts a long path silently, so a completely filled buffer may hold only part of it. It
  // adds no terminating zero either, hence the explicit length below.
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof self) return fileName;
  const std::string_view path(self, static_cast<std::size_t>(length));
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return fileName;
  // The slash is kept: "/opt/sim/run" and "a.so" give "/opt/sim/a.so".
  return std::string(path.substr(0, slash + 1)) + fileName;
#endif
}

bool standardInputIsTerminal() {
#if defined(_WIN32)
  return _isatty(_fileno(stdin)) != 0;
#else
  return isatty(STDIN_FILENO) != 0;
#endif
}

}  // namespace sim
