/*
 * Picks the stream for the prompt, and records Ctrl-C and terminal resizes while an
 * InterruptCatcher lives. The signal handlers do little more than set flags, which interrupted and
 * resized read and clear from ordinary code. Flags and saved handlers are globals, so a second
 * catcher would overwrite what the first must restore.
 */
#include "Terminal.h"

#include <csignal>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace sim {

namespace {

volatile std::sig_atomic_t gInterrupted = 0;
volatile std::sig_atomic_t gResized = 0;

extern "C" void onInterrupt(int signal) {
  gInterrupted = 1;
#ifdef _WIN32
  std::signal(signal, onInterrupt);  // Windows resets the handler before calling it
#else
  (void)signal;
#endif
}

// A flag holds no count: three signals before one call give a single true.
bool takeFlag(volatile std::sig_atomic_t& flag) {
  if (flag == 0) return false;
  flag = 0;
  return true;
}

#ifndef _WIN32
extern "C" void onResize(int) { gResized = 1; }

struct sigaction gPreviousInterrupt;
struct sigaction gPreviousResize;

// Without SA_RESTART, so that a signal ends the wait for input.
void catchSignal(int signal, void (*handler)(int), struct sigaction& previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(signal, &action, &previous);
}
#else
void (*gPreviousInterrupt)(int) = nullptr;
#endif

}  // namespace

std::FILE* promptStream() {
  // The static runs the choice once, so /dev/tty is opened at most once and stays open.
  static std::FILE* stream = [] {
#ifdef _WIN32
    if (_isatty(_fileno(stdout))) return stdout;
    return stderr;
#else
    if (isatty(STDOUT_FILENO)) return stdout;
    if (isatty(STDERR_FILENO)) return stderr;
    if (std::FILE* tty = std::fopen("/dev/tty", "w")) return tty;
    return stderr;
#endif
  }();
  return stream;
}

InterruptCatcher::InterruptCatcher() {
  // Cleared before the handlers are installed, so an old signal is not reported and a new one is
  // not lost.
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

bool InterruptCatcher::resized() { return takeFlag(gResized); }

}  // namespace sim
