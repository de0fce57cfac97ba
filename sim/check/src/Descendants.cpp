#include "Descendants.h"

#if defined(__linux__)
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#endif

namespace sim::check {

#if defined(__linux__)

namespace {

void endChild(pid_t child) {
  kill(child, SIGKILL);
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
}

// Ends each child a task's children file lists: "PID PID ...". True when it listed any. Ending
// them while the list is read may make it skip one: the caller reads the lists again until
// they are empty.
bool endChildrenIn(const char* path) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool any = false;
  pid_t pid = 0;
  bool inNumber = false;
  char buffer[512];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      if (buffer[i] >= '0' && buffer[i] <= '9') {
        pid = pid * 10 + (buffer[i] - '0');
        inNumber = true;
      } else if (inNumber) {
        endChild(pid);
        any = true;
        pid = 0;
        inNumber = false;
      }
    }
  }
  if (inNumber) {
    endChild(pid);
    any = true;
  }
  close(fd);
  return any;
}

// One pass over this process's threads: ends the children each one lists. True when any did.
bool endListedChildren() {
  const int tasks = open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (tasks < 0) return false;
  bool any = false;
  alignas(8) char entries[4096];
  for (;;) {
    const long size = syscall(SYS_getdents64, tasks, entries, sizeof entries);
    if (size <= 0) break;
    for (long at = 0; at < size;) {
      // A linux_dirent64: inode (8 bytes), offset (8), record length (2), type (1), the name.
      std::uint16_t length = 0;
      std::memcpy(&length, entries + at + 16, sizeof length);
      const char* name = entries + at + 19;
      at += length;
      if (name[0] < '0' || name[0] > '9') continue;
      char path[64] = "/proc/self/task/";
      std::size_t end = std::strlen(path);
      for (const char* c = name; *c != '\0' && end < sizeof path - 10; ++c) path[end++] = *c;
      std::memcpy(path + end, "/children", sizeof "/children");
      if (endChildrenIn(path)) any = true;
    }
  }
  close(tasks);
  return any;
}

}  // namespace

AdoptsOrphans::AdoptsOrphans() {
  prctl(PR_GET_CHILD_SUBREAPER, &previous_);
  prctl(PR_SET_CHILD_SUBREAPER, 1);
}

AdoptsOrphans::~AdoptsOrphans() { prctl(PR_SET_CHILD_SUBREAPER, previous_); }

void endDescendants() {
  const int saved = errno;
  while (endListedChildren()) {
  }
  errno = saved;
}

#else

AdoptsOrphans::AdoptsOrphans() {}
AdoptsOrphans::~AdoptsOrphans() {}
void endDescendants() {}

#endif

}  // namespace sim::check
