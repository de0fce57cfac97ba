#include "Isolation.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstring>
#include <iostream>

#include "Error.h"

#ifndef _WIN32
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#endif

namespace sim::check {

#ifdef _WIN32

bool canIsolate() { return false; }

Outcome runIsolated(const std::function<Outcome()>& body, int) { return body(); }

#else

namespace {

// The child's side: runs the check and writes 'o' or 'f' and the text, then ends at once, with
// none of the parent's exit handlers or destructors (they belong to the parent's state).
[[noreturn]] void runChild(const std::function<Outcome()>& body, int resultFd) {
  // A crash ends the child by its signal, whatever handlers the parent installed, so that the
  // parent can name it.
  for (int fatal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) ::signal(fatal, SIG_DFL);
  dup2(STDERR_FILENO, STDOUT_FILENO);
  const Outcome outcome = body();
  const std::string message = (outcome.passed ? "o" : "f") + outcome.text;
  for (std::size_t written = 0; written < message.size();) {
    const ssize_t n = write(resultFd, message.data() + written, message.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) _exit(3);
    written += static_cast<std::size_t>(n);
  }
  _exit(0);
}

std::string signalName(int signal) {
  const char* abbreviation = sigabbrev_np(signal);
  const char* description = strsignal(signal);
  return fmt::format("SIG{} ({})", abbreviation != nullptr ? abbreviation : std::to_string(signal),
                     description != nullptr ? description : "unknown signal");
}

// Reads the child's result until it closes the pipe; false when `timeoutMs` passed first.
bool readResult(int fd, int timeoutMs, std::string& result) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  char buffer[4096];
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd waiting{fd, POLLIN, 0};
    const int ready = poll(&waiting, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return false;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return true;
    result.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

bool canIsolate() { return true; }

Outcome runIsolated(const std::function<Outcome()>& body, int timeoutMs) {
  int fds[2];
  if (pipe(fds) != 0) throw Error(fmt::format("cannot make a pipe: {}", strerror(errno)));
  // What the parent buffered must not be written a second time by the child.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    const int error = errno;
    close(fds[0]);
    close(fds[1]);
    throw Error(fmt::format("cannot start a check's process: {}", strerror(error)));
  }
  if (child == 0) {
    close(fds[0]);
    runChild(body, fds[1]);
  }
  close(fds[1]);
  std::string result;
  const bool finished = readResult(fds[0], timeoutMs, result);
  close(fds[0]);
  if (!finished) kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!finished) return {false, fmt::format("timed out after {} ms", timeoutMs)};
  if (WIFSIGNALED(status)) return {false, fmt::format("crashed: {}", signalName(WTERMSIG(status)))};
  if (result.empty()) {
    return {false, fmt::format("its process ended with status {} before reporting",
                               WIFEXITED(status) ? WEXITSTATUS(status) : -1)};
  }
  return {result.front() == 'o', result.substr(1)};
}

#endif

}  // namespace sim::check
