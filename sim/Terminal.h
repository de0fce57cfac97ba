#pragma once

#include <cstdio>

namespace sim {

// The terminal an interactive session talks to. Standard output carries only the console, so
// the prompt, the echo of typed input and the session's own messages go here: to standard
// output when it is a terminal, else to standard error when it is one, else to /dev/tty, else
// to standard error. Chosen on the first call; the stream belongs to the process.
std::FILE* promptStream();

// While one lives, Ctrl-C (SIGINT) no longer ends the process: it is recorded, and it
// interrupts a wait for input (a read or poll then fails with EINTR). One at a time; the
// previous handling comes back when it is destroyed.
class InterruptCatcher {
 public:
  InterruptCatcher();
  ~InterruptCatcher();
  InterruptCatcher(const InterruptCatcher&) = delete;
  InterruptCatcher& operator=(const InterruptCatcher&) = delete;

  // True once for each Ctrl-C since the last call.
  static bool interrupted();
  // True once for each change of the terminal's size since the last call (never on Windows).
  static bool resized();
};

}  // namespace sim
