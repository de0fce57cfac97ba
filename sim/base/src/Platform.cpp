#include "base/Platform.h"

#include <atomic>
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/SignalUse.h"

#if defined(_WIN32)
#include <io.h>
#include <stdio.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#endif

namespace sim {

std::string besideExecutable(const std::string& fileName) {
#if defined(_WIN32)
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return fileName;
    if (length < buffer.size()) {
      buffer.resize(length);
      break;
    }
    buffer.resize(buffer.size() * 2);
  }
  const std::filesystem::path folder = std::filesystem::path(buffer).parent_path();
  const std::u8string path = (folder / std::u8string(fileName.begin(), fileName.end())).u8string();
  return std::string(path.begin(), path.end());
#else
  // The executable's own path; one that does not fit the buffer is not used.
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof self) return fileName;
  const std::string_view path(self, static_cast<std::size_t>(length));
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return fileName;
  return std::string(path.substr(0, slash + 1)) + fileName;
#endif
}

#ifndef SCOREWARP_INSTALLED_LIBRARY_FOLDER
#error "SCOREWARP_INSTALLED_LIBRARY_FOLDER must be defined by the build (cmake/InstallLayout.cmake)"
#endif

std::string shippedFile(const std::string& fileName) {
  const auto exists = [](const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(std::u8string(path.begin(), path.end())),
                                   error);
  };
  const std::string beside = besideExecutable(fileName);
  if (exists(beside)) return beside;
  const std::u8string installed = std::filesystem::path(std::u8string(beside.begin(), beside.end()))
                                      .replace_filename(SCOREWARP_INSTALLED_LIBRARY_FOLDER)
                                      .append(std::u8string(fileName.begin(), fileName.end()))
                                      .lexically_normal()
                                      .u8string();
  const std::string path(installed.begin(), installed.end());
  return exists(path) ? path : beside;
}

const std::filesystem::path& startFolder() {
  static const std::filesystem::path folder = [] {
    std::error_code error;
    std::filesystem::path current = std::filesystem::current_path(error);
    return error ? std::filesystem::path() : current;
  }();
  return folder;
}

std::string fromStartFolder(const std::string& path) {
  const std::filesystem::path given(std::u8string(path.begin(), path.end()));
  if (path.empty() || given.is_absolute() || startFolder().empty()) return path;
  const std::u8string joined = (startFolder() / given).u8string();
  return std::string(joined.begin(), joined.end());
}

#if !defined(_WIN32)
namespace {

// Written by the signal handlers, on whichever thread the signal lands: lock-free atomics are
// safe to touch there.
std::atomic<int> gStopSignal{0};
std::atomic<int> gReadFd{-1};
static_assert(std::atomic<int>::is_always_lock_free);
int gNullInput = -1;  // /dev/null for reading, put in the place of gReadFd by a stop
pthread_t gMainThread;
std::atomic<bool> gStopsCaught{false};

// Ends the read of gReadFd, waiting or to come: its next read() finds the end of /dev/null.
void endRead() {
  const int fd = gReadFd.load();
  if (fd >= 0 && gNullInput >= 0) dup2(gNullInput, fd);
}

// (A C function's name is one for the whole program, whatever namespace declares it: hence the
// long names of the handlers.)
extern "C" void scorewarpRunStopSignal(int signal) {
  const int saved = errno;
  int none = 0;
  gStopSignal.compare_exchange_strong(none, signal);
  endRead();
  // The main thread is the one that waits for input: a signal that landed on a thread the
  // plug-in started is passed on, so that a wait of the main thread ends too.
  if (!pthread_equal(pthread_self(), gMainThread)) pthread_kill(gMainThread, signal);
  errno = saved;
}

extern "C" void scorewarpBrokenPipe(int) {}

// SA_RESTART: a read or write the signal interrupts carries on; a read that must end finds
// /dev/null in its descriptor's place (endRead).
void catchSignal(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

}  // namespace
#endif

void reserveStandardStreams() {
#if !defined(_WIN32)
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number: `fd` itself, as the lower ones are open by now.
    const int opened = open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
#endif
}

namespace {

// Written once, in main before any other thread starts; read from anywhere, signal handlers too.
int gHostOutput = 1;
int gHostError = 2;

// A copy of `fd` that no program the process starts inherits; -1 when none can be made.
int privateCopy(int fd) {
#if defined(_WIN32)
  const int copy = _dup(fd);
  if (copy < 0) return -1;
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(copy));
  if (handle != INVALID_HANDLE_VALUE) SetHandleInformation(handle, HANDLE_FLAG_INHERIT, 0);
  return copy;
#else
  return fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
#endif
}

}  // namespace

void keepStandardStreams() {
  if (const int copy = privateCopy(1); copy >= 0) gHostOutput = copy;
  if (const int copy = privateCopy(2); copy >= 0) gHostError = copy;
}

int hostOutput() { return gHostOutput; }

int hostError() { return gHostError; }

void catchBrokenPipe() {
#if !defined(_WIN32)
  catchSignal(SIGPIPE, scorewarpBrokenPipe);
#endif
}

void catchStopSignals() {
#if !defined(_WIN32)
  gMainThread = pthread_self();
  if (gNullInput < 0) gNullInput = open("/dev/null", O_RDONLY | O_CLOEXEC);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) catchSignal(signal, scorewarpRunStopSignal);
  for (int signal : runEndingSignals()) catchSignal(signal, scorewarpRunStopSignal);
  gStopsCaught.store(true);
#endif
}

StopHandler stopHandler() {
#if !defined(_WIN32)
  if (gStopsCaught.load()) return scorewarpRunStopSignal;
#endif
  return nullptr;
}

int stopSignal() {
#if !defined(_WIN32)
  return gStopSignal.load();
#else
  return 0;
#endif
}

namespace {
// Set from a signal handler (the prompt's Ctrl-C), read between a line's frames or steps.
std::atomic<int> gLineInterrupt{0};
}  // namespace

int lineStopSignal() {
  const int stop = stopSignal();
  return stop != 0 ? stop : gLineInterrupt.load();
}

void interruptLine(int signal) { gLineInterrupt.store(signal); }

void clearLineInterrupt() { gLineInterrupt.store(0); }

std::string signalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
#if !defined(_WIN32)
    case SIGHUP:
      return "SIGHUP";
#endif
    default:
      if (std::string name = signalShortName(signal); !name.empty()) return name;
      return "signal " + std::to_string(signal);
  }
}

StopEndsReadOf::StopEndsReadOf([[maybe_unused]] int fd) {
#if !defined(_WIN32)
  gReadFd.store(fd);
  // A stop that came before the descriptor was named ends the read as well.
  if (gStopSignal.load() != 0) endRead();
#endif
}

StopEndsReadOf::~StopEndsReadOf() {
#if !defined(_WIN32)
  gReadFd.store(-1);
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
