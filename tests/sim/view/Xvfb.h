// The live window's tests run scorewarp-sim under a virtual X display of their own (Xvfb).
#pragma once

#include <unistd.h>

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

}  // namespace sim::test
