#include "base/WholeFile.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/Error.h"
#include "base/Platform.h"
#include "text/Escape.h"

#ifdef _WIN32
#include <process.h>

#include <fstream>
#else
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#endif

namespace sim {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void cannotWrite(const std::string& path, std::string_view what,
                              std::string_view reason) {
  throw Error(fmt::format("cannot write {}{}{}: {}", what, what.empty() ? "" : " ",
                          text::quoted(path), reason));
}

[[noreturn]] void cannotWrite(const std::string& path, std::string_view what, int error) {
  cannotWrite(path, what, std::strerror(error));
}

// A name for a new file beside `file`, this process's `made`-th.
std::string besideName(const std::string& file, unsigned made) {
#ifdef _WIN32
  const long process = _getpid();
#else
  const long process = static_cast<long>(getpid());
#endif
  const std::string::size_type slash = file.find_last_of(
#ifdef _WIN32
      "/\\"
#else
      "/"
#endif
  );
  const std::string folder = slash == std::string::npos ? "" : file.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  return fmt::format("{}.{}.{}.{}.tmp", folder, name, process, made);
}

}  // namespace

#ifdef _WIN32

namespace {

fs::path pathOf(const std::string& path) { return std::u8string(path.begin(), path.end()); }

// Writes `bytes` as the new file `file`; false, with errno set, when that fails.
bool writeNew(const std::string& file, std::string_view bytes) {
  errno = 0;
  std::ofstream stream(pathOf(file), std::ios::binary | std::ios::trunc);
  if (stream) stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (stream) stream.close();
  if (!stream && errno == 0) errno = EIO;
  return static_cast<bool>(stream);
}

void requireNoFolder(const std::string& path, std::string_view what) {
  std::error_code ec;
  if (fs::is_directory(pathOf(path), ec)) cannotWrite(path, what, "it is a directory");
}

}  // namespace

void requireWritableFile(const std::string& path, std::string_view what) {
  requireNoFolder(path, what);
  const std::string probe = besideName(path, 0);
  const bool made = writeNew(probe, "");
  const int error = errno;
  std::error_code ec;
  fs::remove(pathOf(probe), ec);
  if (!made) cannotWrite(path, what, error);
}

void writeWholeFile(const std::string& path, std::string_view bytes, std::string_view what) {
  requireNoFolder(path, what);
  static unsigned made = 0;
  const std::string temporary = besideName(path, ++made);
  std::error_code ec;
  if (!writeNew(temporary, bytes)) {
    const int error = errno;
    fs::remove(pathOf(temporary), ec);
    cannotWrite(path, what, error);
  }
  fs::rename(pathOf(temporary), pathOf(path), ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(pathOf(temporary), ignored);
    cannotWrite(path, what, ec.message());
  }
}

#else

namespace {

// Where the bytes for a path go: the file its links end in, and whether it is written as it is
// (no regular file, or a descriptor of the process) instead of replaced.
struct Target {
  std::string file;
  bool direct = false;
};

// True when `file`'s folder is in /proc: a link there (/proc/self/fd/1, which /dev/stdout
// names) stands for a descriptor, and what it reads as is no name a file can be renamed to.
bool inProc(const std::string& file) {
  const std::string::size_type slash = file.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : file.substr(0, slash + 1);
  char resolved[PATH_MAX];
  if (realpath(folder.c_str(), resolved) == nullptr) return false;
  return std::string_view(resolved).starts_with("/proc/");
}

// The text of the link `link`, a relative one read from the link's own folder.
std::string linkTarget(const std::string& link, const std::string& path, std::string_view what) {
  char text[PATH_MAX];
  const ssize_t length = readlink(link.c_str(), text, sizeof text);
  if (length < 0) cannotWrite(path, what, errno);
  if (static_cast<std::size_t>(length) == sizeof text) cannotWrite(path, what, ENAMETOOLONG);
  const std::string target(text, static_cast<std::size_t>(length));
  const std::string::size_type slash = link.find_last_of('/');
  if (target.starts_with('/') || slash == std::string::npos) return target;
  return link.substr(0, slash + 1) + target;
}

Target targetOf(const std::string& path, std::string_view what) {
  std::string current = path;
  for (int links = 0;; ++links) {
    struct stat found {};
    if (lstat(current.c_str(), &found) != 0) {
      if (errno == ENOENT) return {current, false};  // made new; a missing folder fails then
      cannotWrite(path, what, errno);
    }
    if (S_ISDIR(found.st_mode)) cannotWrite(path, what, "it is a directory");
    if (S_ISREG(found.st_mode)) return {current, false};
    if (!S_ISLNK(found.st_mode)) return {current, true};
    if (inProc(current)) return {path, true};
    if (links == 40) cannotWrite(path, what, ELOOP);
    current = linkTarget(current, path, what);
  }
}

// A new file beside `file`, made by this call alone (O_EXCL), open for writing.
struct NewFile {
  std::string name;
  int fd = -1;
};

NewFile createBeside(const std::string& path, std::string_view what, const std::string& file) {
  static unsigned made = 0;
  for (;;) {
    NewFile created{besideName(file, made++)};
    created.fd = open(created.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (created.fd >= 0) return created;
    if (errno != EEXIST) cannotWrite(path, what, errno);
  }
}

// Writes `bytes` to the descriptor and closes it; false, with errno set, when either fails.
bool writeAndClose(int fd, std::string_view bytes) {
  if (!writeAll(fd, bytes)) {
    const int error = errno;
    close(fd);
    errno = error;
    return false;
  }
  return close(fd) == 0;
}

// A FIFO, a device or a descriptor of the process: opened as it is, at its end.
void writeDirect(const std::string& path, std::string_view what, const std::string& file,
                 std::string_view bytes) {
  const int fd = open(file.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
  if (fd < 0 || !writeAndClose(fd, bytes)) cannotWrite(path, what, errno);
}

}  // namespace

void requireWritableFile(const std::string& path, std::string_view what) {
  const Target target = targetOf(path, what);
  if (access(target.file.c_str(), W_OK) != 0 && (target.direct || errno != ENOENT)) {
    cannotWrite(path, what, errno);
  }
  if (target.direct) return;  // opened only when written: a FIFO's reader would see its end
  const NewFile probe = createBeside(path, what, target.file);
  close(probe.fd);
  unlink(probe.name.c_str());
}

void writeWholeFile(const std::string& path, std::string_view bytes, std::string_view what) {
  const Target target = targetOf(path, what);
  if (target.direct) {
    writeDirect(path, what, target.file, bytes);
    return;
  }
  const NewFile created = createBeside(path, what, target.file);
  struct stat old {};
  if (stat(target.file.c_str(), &old) == 0) fchmod(created.fd, old.st_mode & 07777);
  int error = 0;
  if (!writeAndClose(created.fd, bytes)) {
    error = errno;
  } else if (rename(created.name.c_str(), target.file.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    unlink(created.name.c_str());
    cannotWrite(path, what, error);
  }
}

#endif

}  // namespace sim
