// The platform seam on Windows: the executable's folder from GetModuleFileNameW, descriptors the
// C runtime's, and no signal caught (the C runtime's defaults stay).
#include <io.h>
#include <stdio.h>
#include <windows.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>

#include "PlatformSystem.h"
#include "base/Platform.h"

namespace sim {

std::string besideExecutable(const std::string& fileName) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return fileName;
    // A path that does not fit is cut and the returned length equals the buffer's size, so only a
    // smaller length proves the path whole. Otherwise the buffer doubles, 260 characters to 520
    // and so on, and the call is repeated.
    if (length < buffer.size()) {
      buffer.resize(length);
      break;
    }
    buffer.resize(buffer.size() * 2);
  }
  const std::filesystem::path folder = std::filesystem::path(buffer).parent_path();
  const std::u8string path = (folder / std::u8string(fileName.begin(), fileName.end())).u8string();
  return std::string(path.begin(), path.end());
}

void reserveStandardStreams() {}

int privateCopy(int fd) {
  const int copy = _dup(fd);
  if (copy < 0) return -1;
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(copy));
  // The flag is cleared on the copy's handle alone, so `fd` keeps its own inheritance. The copy is
  // returned even if this call fails.
  if (handle != INVALID_HANDLE_VALUE) SetHandleInformation(handle, HANDLE_FLAG_INHERIT, 0);
  return copy;
}

void catchBrokenPipe() {}

void catchStopSignals() {}

StopHandler stopHandler() { return nullptr; }

// With 0 here, lineStopSignal() reports only what interruptLine() stored.
int stopSignal() { return 0; }

StopEndsReadOf::StopEndsReadOf(int) {}

StopEndsReadOf::~StopEndsReadOf() {}

bool standardInputIsTerminal() { return _isatty(_fileno(stdin)) != 0; }

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const int written = _write(fd, bytes.data(), static_cast<unsigned>(bytes.size()));
    if (written <= 0) {
      // A write of nothing is no error to the C runtime, so errno is set here to give the caller a
      // reason.
      if (written == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace sim
