// The platform seam on POSIX systems: the executable's folder from /proc/self/exe, close-on-exec
// descriptor copies, and the stop signals caught.
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <string>
#include <string_view>

#include "PlatformSystem.h"
#include "base/Platform.h"
#include "base/SignalUse.h"

namespace sim {

std::string besideExecutable(const std::string& fileName) {
  // The executable's own path; one that does not fit the buffer is not used.
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof self) return fileName;
  const std::string_view path(self, static_cast<std::size_t>(length));
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return fileName;
  return std::string(path.substr(0, slash + 1)) + fileName;
}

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

void reserveStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number: `fd` itself, as the lower ones are open by now.
    const int opened = open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

int privateCopy(int fd) { return fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1); }

void catchBrokenPipe() { catchSignal(SIGPIPE, scorewarpBrokenPipe); }

void catchStopSignals() {
  gMainThread = pthread_self();
  if (gNullInput < 0) gNullInput = open("/dev/null", O_RDONLY | O_CLOEXEC);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) catchSignal(signal, scorewarpRunStopSignal);
  for (int signal : runEndingSignals()) catchSignal(signal, scorewarpRunStopSignal);
  gStopsCaught.store(true);
}

StopHandler stopHandler() { return gStopsCaught.load() ? scorewarpRunStopSignal : nullptr; }

int stopSignal() { return gStopSignal.load(); }

StopEndsReadOf::StopEndsReadOf(int fd) {
  gReadFd.store(fd);
  // A stop that came before the descriptor was named ends the read as well.
  if (gStopSignal.load() != 0) endRead();
}

StopEndsReadOf::~StopEndsReadOf() { gReadFd.store(-1); }

bool standardInputIsTerminal() { return isatty(STDIN_FILENO) != 0; }

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace sim
