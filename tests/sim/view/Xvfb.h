// The live window's tests run scorewarp-sim under a virtual X display of their own (Xvfb).
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace sim::test {

// Whether xvfb-run is installed (Debian: xvfb, xauth); without it the live window is untested.
inline bool haveXvfb() { return std::system("command -v xvfb-run > /dev/null 2>&1") == 0; }

// The start of a shell command that runs what follows under a fresh Xvfb. `xvfb-run -a` alone
// searches from display :99, so two runs started at once (two test processes, two checkouts on
// one machine) can pick the same number and one finds no display; each process searches a
// stretch of 50 numbers of its own instead, which its runs one after another may climb through
// while an earlier server's lock file is still being removed. The OpenGL driver GLFW loads is
// unloaded again when the window closes, so what it keeps cannot be told from a leak of ours: the
// window's process runs without leak checking. `wrapper` (as "timeout 60 ") comes right before
// xvfb-run.
inline std::string xvfbRun(const std::string& wrapper = "") {
  const char* asan = std::getenv("ASAN_OPTIONS");
  const int firstDisplay = 100 + static_cast<int>(getpid() % 1000) * 50;
  return "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0 " + wrapper +
         "xvfb-run -a -n " + std::to_string(firstDisplay) + " -s '-screen 0 1280x720x24' ";
}

// Runs the shell command line `command` under xvfbRun(wrapper) and answers the command's own
// exit status. xvfb-run ends with a status of its own (5) when the clean-up of its temporary
// folder fails after the command has ended, which says nothing of the command: so the command's
// status is written to `statusFile` and read from there. Without it (no display could be had,
// the wrapper's deadline ended the run) the answer is xvfb-run's status, -1 for a signal.
inline int runUnderXvfb(const std::string& command, const std::string& statusFile,
                        const std::string& wrapper = "") {
  std::string quoted = "'";
  for (char c : command + "; echo $? > \"$0\"")
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  quoted += "'";
  std::remove(statusFile.c_str());
  const int status =
      std::system((xvfbRun(wrapper) + "sh -c " + quoted + " '" + statusFile + "'").c_str());
  if (std::FILE* file = std::fopen(statusFile.c_str(), "r")) {
    int own = -1;
    const bool read = std::fscanf(file, "%d", &own) == 1;
    std::fclose(file);
    std::remove(statusFile.c_str());
    if (read) return own;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace sim::test
