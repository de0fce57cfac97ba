#pragma once

#include <cstdio>

namespace sim {

// The terminal an interactive session talks to. Standard output carries only the console, so
// the prompt, the echo of typed input and the session's own messages go here: to standard
// output when it is a terminal, else to standard error when it is one, else to /dev/tty, else
// to standard error. Chosen on the first call; the stream belongs to the process.
std::FILE* promptStream();

// While one lives, Ctrl-C (SIGINT) no longer ends the process: it is recorded, and it ends a
// waitForInput() (or, on Windows, a read of standard input) and stops the line running between
// its frames or steps (interruptLine() of Platform.h). One at a time; the previous
// handling comes back when it is destroyed.
class InterruptCatcher {
 public:
  InterruptCatcher();
  ~InterruptCatcher();
  InterruptCatcher(const InterruptCatcher&) = delete;
  InterruptCatcher& operator=(const InterruptCatcher&) = delete;

  // True once for each Ctrl-C since the last call (or waitForInput() that reported it).
  static bool interrupted();
};

#ifndef _WIN32
enum class Wait {
  Ready,        // the file has input to read
  Interrupted,  // Ctrl-C, during the wait or since the last one; or a signal that stops the
                // run (stopSignal() of Platform.h), which ends every wait after it
  Resized,      // the terminal changed size
  Failed,       // the file cannot be waited on
  Reload,       // under --watch, a plug-in's file changed and settled (PluginWatch::due)
};
// Waits until `fd` has input to read, or until a signal an InterruptCatcher records or one that
// stops the run arrives; one that came before the call ends it at once, so none is lost
// between two waits. Under --watch (activeWatch() of Watch.h) it looks at the plug-ins' files
// every PluginWatch::kPollEvery while it waits.
Wait waitForInput(int fd);
#endif

}  // namespace sim
