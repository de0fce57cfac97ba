// A program started as a child process of a test and waited for, as a shell or another program
// starts it: the one place the tests that run scorewarp-sim fork, set up its standard streams
// and environment, exec and wait. POSIX only; a Windows test starts its program with
// CreateProcess.
#pragma once

#if defined(_WIN32)
#error "ChildProcess.h starts programs with fork and exec: POSIX only"
#endif

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport {

// What a standard stream of the child is, where it is not a descriptor of this process.
inline constexpr int kClosedStream = -1;     // closed when the program starts
inline constexpr int kTerminalStream = -2;   // the controlling terminal, ChildLaunch::terminal
inline constexpr int kInheritedStream = -3;  // the test's own

struct ChildLaunch {
  // The program's path first, then its arguments.
  std::vector<std::string> argv;
  // Set in the child's environment, over what it inherits from the test.
  std::vector<std::pair<std::string, std::string>> env = {};
  // Each a descriptor of this process, or one of the k...Stream above. The test closes its own
  // copies of the child's ends once the child runs.
  int in = kInheritedStream;
  int out = kInheritedStream;
  int err = kInheritedStream;
  // A terminal (a pseudo-terminal's name) that the child opens as its controlling terminal,
  // in a session of its own; empty for none.
  std::string terminal = {};
};

// Starts the program as `launch` says, with no other descriptor of the test open in it and
// SIGPIPE at its default, as a shell starts a program (a test may ignore it). Its process id,
// or -1 when no process could be made; a program that cannot be run exits with status 127.
inline pid_t startChild(const ChildLaunch& launch) {
  std::vector<std::string> words = launch.argv;
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child != 0) return child;
  std::signal(SIGPIPE, SIG_DFL);
  for (const auto& [name, value] : launch.env) setenv(name.c_str(), value.c_str(), 1);
  int terminal = -1;
  if (!launch.terminal.empty()) {
    setsid();  // the new session's first terminal becomes its controlling terminal
    terminal = open(launch.terminal.c_str(), O_RDWR);
    if (terminal < 0 || ioctl(terminal, TIOCSCTTY, 0) != 0) _exit(127);
  }
  const int streams[3] = {launch.in, launch.out, launch.err};
  for (int fd = 0; fd < 3; ++fd) {
    const int given = streams[fd] == kTerminalStream ? terminal : streams[fd];
    if (given >= 0 && dup2(given, fd) < 0) _exit(127);
  }
  for (int fd = 0; fd < 3; ++fd) {
    if (streams[fd] == kClosedStream) close(fd);
  }
  for (int fd = 3; fd < 64; ++fd) close(fd);
  execv(argv[0], argv.data());
  _exit(127);
}

// How a child ended.
struct ChildEnd {
  bool exited = false;  // false: a signal ended it
  int status = -1;      // its exit status, when it exited
  int signal = 0;       // the signal that ended it, when one did
  // As a shell reports it: the exit status, or 128 + the signal.
  int shellStatus() const { return exited ? status : 128 + signal; }
};

// Waits for the child to end.
inline ChildEnd waitChild(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  ChildEnd end;
  end.exited = WIFEXITED(status);
  if (end.exited) end.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
  return end;
}

// Ends the child at once (SIGKILL) and waits for it, as a test does with a program it gives up
// on.
inline ChildEnd killChild(pid_t child) {
  kill(child, SIGKILL);
  return waitChild(child);
}

// Reading what a child writes on a pipe, for tests that wait for a line before they go on.

// Appends what `fd` has within `timeoutMs` (-1: until it has something or ends) to `text`;
// false at its end (or for no descriptor).
inline bool readSome(int fd, std::string& text, int timeoutMs) {
  if (fd < 0) return false;
  pollfd ready{fd, POLLIN, 0};
  if (poll(&ready, 1, timeoutMs) == 0) return true;
  char buffer[4096];
  const ssize_t got = read(fd, buffer, sizeof buffer);
  if (got <= 0) return false;
  text.append(buffer, static_cast<std::size_t>(got));
  return true;
}

// Reads `fd` into `text` until it holds `wanted` at or after `seen`, then moves `seen` past
// it, so that the next wait looks at what came later; false when the stream ended first or ten
// seconds passed (a deadline for a hung program, not a measure).
inline bool readUntil(int fd, std::string& text, std::size_t& seen, std::string_view wanted) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::size_t at = std::string::npos;
  while ((at = text.find(wanted, seen)) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline || !readSome(fd, text, 100)) return false;
  }
  seen = at + wanted.size();
  return true;
}

// Reads `fd` into `text` to its end.
inline void readToEnd(int fd, std::string& text) {
  while (readSome(fd, text, -1)) {
  }
}

}  // namespace testsupport
