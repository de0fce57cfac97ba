#include "History.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace sim {

namespace {

// An absolute folder named by an environment variable; empty otherwise.
std::filesystem::path absoluteFolder(const char* value) {
  if (value == nullptr) return {};
  std::filesystem::path folder(value);
  return folder.is_absolute() ? folder : std::filesystem::path();
}

}  // namespace

std::filesystem::path historyFile(const char* xdgStateHome, const char* home) {
  std::filesystem::path state = absoluteFolder(xdgStateHome);
  if (state.empty()) {
    std::filesystem::path homeFolder = absoluteFolder(home);
    if (homeFolder.empty()) return {};
    state = homeFolder / ".local" / "state";
  }
  return state / "scorewarp" / "history";
}

std::filesystem::path historyFile() {
  return historyFile(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

std::string prepareHistoryFile(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) return "cannot create " + file.parent_path().string() + ": " + ec.message();
  // Only a regular file: opening a FIFO would wait for a writer before the first prompt, and a
  // device is no place to keep lines.
  const std::filesystem::file_status status = std::filesystem::status(file, ec);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    return file.string() + " is not a regular file";
  }
#if defined(_WIN32)
  errno = 0;
  std::ofstream touch(file, std::ios::app);
  if (!touch) {
    return "cannot write " + file.string() + ": " + std::strerror(errno != 0 ? errno : EIO);
  }
#else
  // Without waiting even so, should a FIFO take the file's place after the test above.
  const int fd = open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return "cannot write " + file.string() + ": " + std::strerror(errno);
  struct stat opened {};
  const bool regular = fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
  close(fd);
  if (!regular) return file.string() + " is not a regular file";
#endif
  return {};
}

}  // namespace sim
