#include "Terminal.h"

#include <chrono>
#include <csignal>

#include "Watch.h"
#include "base/Platform.h"

#ifdef _WIN32
#include <io.h>
#else
#include <sys/select.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace sim {

namespace {

volatile std::sig_atomic_t gInterrupted = 0;
volatile std::sig_atomic_t gResized = 0;

// Ctrl-C abandons the line being typed, or stops the line running (between its frames or steps).
extern "C" void onInterrupt(int signal) {
  gInterrupted = 1;
  interruptLine(SIGINT);
#ifdef _WIN32
  std::signal(signal, onInterrupt);  // Windows resets the handler before calling it
#else
  (void)signal;
#endif
}

bool takeFlag(volatile std::sig_atomic_t& flag) {
  if (flag == 0) return false;
  flag = 0;
  return true;
}

#ifndef _WIN32
extern "C" void onResize(int) { gResized = 1; }

struct sigaction gPreviousInterrupt;
struct sigaction gPreviousResize;

// With SA_RESTART: the one wait a signal must end is waitForInput's pselect, which it always
// ends; other calls carry on.
void catchSignal(int signal, void (*handler)(int), struct sigaction& previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, &previous);
}
#else
void (*gPreviousInterrupt)(int) = nullptr;
#endif

}  // namespace

std::FILE* promptStream() {
  // On the host's own copies of descriptors 1 and 2 (Platform.h, hostOutput): a plug-in that
  // takes C's stdout or stderr, or their descriptors, does not take the prompt with it.
  static std::FILE* stream = [] {
    const int output = hostOutput();
    const int error = hostError();
#ifdef _WIN32
    std::FILE* host = _isatty(output) ? _fdopen(output, "w") : _fdopen(error, "w");
#else
    std::FILE* host = isatty(output) ? fdopen(output, "w")
                      : isatty(error) ? fdopen(error, "w")
                                      : std::fopen("/dev/tty", "we");
    if (host == nullptr) host = fdopen(error, "w");
#endif
    if (host == nullptr) return stderr;
      // Written line by line, as a terminal's standard output is (the prompt flushes itself);
      // Windows' C library buffers a line-buffered stream whole, so there each piece goes at once.
#ifdef _WIN32
    std::setvbuf(host, nullptr, _IONBF, 0);
#else
    std::setvbuf(host, nullptr, _IOLBF, BUFSIZ);
#endif
    return host;
  }();
  return stream;
}

InterruptCatcher::InterruptCatcher() {
  gInterrupted = 0;
  gResized = 0;
#ifdef _WIN32
  gPreviousInterrupt = std::signal(SIGINT, onInterrupt);
#else
  catchSignal(SIGINT, onInterrupt, gPreviousInterrupt);
  catchSignal(SIGWINCH, onResize, gPreviousResize);
#endif
}

InterruptCatcher::~InterruptCatcher() {
#ifdef _WIN32
  std::signal(SIGINT, gPreviousInterrupt);
#else
  sigaction(SIGINT, &gPreviousInterrupt, nullptr);
  sigaction(SIGWINCH, &gPreviousResize, nullptr);
#endif
}

bool InterruptCatcher::interrupted() { return takeFlag(gInterrupted); }

#ifndef _WIN32
Wait waitForInput(int fd) {
  // The signals stay blocked but during pselect, which unblocks them atomically: one that
  // comes between the check of the flags and the wait still ends the wait.
  sigset_t signals;
  sigset_t during;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGWINCH);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  sigprocmask(SIG_BLOCK, &signals, &during);
  Wait result = Wait::Failed;
  for (;;) {
    if (takeFlag(gInterrupted) || stopSignal() != 0) {
      result = Wait::Interrupted;
      break;
    }
    if (takeFlag(gResized)) {
      result = Wait::Resized;
      break;
    }
    fd_set input;
    FD_ZERO(&input);
    FD_SET(fd, &input);
    PluginWatch* watch = activeWatch();
    timespec every{0, std::chrono::nanoseconds(PluginWatch::kPollEvery).count()};
    const int ready = pselect(fd + 1, &input, nullptr, nullptr, watch ? &every : nullptr, &during);
    if (ready > 0) {
      result = Wait::Ready;
      break;
    }
    if (ready == 0) {
      if (!watch->due()) continue;
      result = Wait::Reload;
      break;
    }
    if (errno != EINTR) break;
  }
  sigprocmask(SIG_SETMASK, &during, nullptr);
  return result;
}
#endif

}  // namespace sim
