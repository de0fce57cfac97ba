#include "ChildWait.h"

#if !defined(_WIN32)
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "Verdict.h"
#include "base/Platform.h"

namespace sim::check {

namespace {

// Appends what `fd` holds now to `result`, without waiting for more. Bounded: a process the
// child left behind may still be writing.
void drain(int fd, std::string& result) {
  char buffer[4096];
  for (int reads = 0; reads < 256; ++reads) {
    pollfd waiting{fd, POLLIN, 0};
    if (poll(&waiting, 1, 0) <= 0) return;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    appendToChannel(result, {buffer, static_cast<std::size_t>(n)});
  }
}

}  // namespace

// True once `child` has ended; it is left unreaped, so that its process group stays its own
// until the group is killed.
bool childEnded(pid_t child) {
  siginfo_t info{};
  while (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) < 0) {
    if (errno != EINTR) return true;  // no such child: nothing to wait for
  }
  return info.si_pid != 0;
}

// Reads the child's result until the child has ended; false when `deadline` came first. The
// pipe's end says nothing: the child may have closed it and still run, or a process it started
// may hold it after the child ended. So the child itself is looked at between reads, every few
// milliseconds.
bool awaitChild(pid_t child, int fd, std::chrono::steady_clock::time_point deadline,
                std::string& result) {
  constexpr int kSliceMs = 10;
  bool pipeOpen = true;
  int idleMs = 1;  // with the pipe closed: the child is about to end, or hangs
  char buffer[4096];
  for (;;) {
    if (childEnded(child)) {
      if (pipeOpen) drain(fd, result);
      return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    // A run asked to stop (the host's stop signals, caught between its lines) waits no longer.
    if (left <= 0 || stopSignal() != 0) return false;
    if (!pipeOpen) {
      poll(nullptr, 0, static_cast<int>(std::min<long long>(left, idleMs)));
      idleMs = std::min(idleMs * 2, kSliceMs);
      continue;
    }
    pollfd waiting{fd, POLLIN, 0};
    if (poll(&waiting, 1, static_cast<int>(std::min<long long>(left, kSliceMs))) <= 0) continue;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      pipeOpen = false;
    } else {
      appendToChannel(result, {buffer, static_cast<std::size_t>(n)});
    }
  }
}

}  // namespace sim::check

#endif
