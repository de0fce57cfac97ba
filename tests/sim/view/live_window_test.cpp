// The live window under a virtual display, ended the ways a user or a script ends it: each run
// must end by itself, with the usual status, within a generous deadline that fails a window
// that stays open rather than hanging the tests.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Xvfb.h"

namespace {

using sim::test::haveXvfb;
using sim::test::runUnderXvfb;

namespace fs = std::filesystem;

struct WindowRun {
  int status = -1;  // 124: the deadline passed
  std::string out;  // scorewarp-sim's standard output
};

// Runs the shell lines `script` under Xvfb, with $SIM naming scorewarp-sim, $PLUGIN the
// plug-in and $SEND_KEYS the program that presses keys in a window (send_keys.cpp).
WindowRun underXvfb(const std::string& name, const std::string& script) {
  const fs::path folder =
      fs::path(testing::TempDir()) / ("live_window_" + std::to_string(getpid()));
  fs::create_directories(folder);
  const fs::path file = folder / (name + ".sh");
  const fs::path out = folder / (name + ".out");
  std::ofstream(file) << "SIM='" SCOREWARP_SIM_PATH "'\nPLUGIN='" SCOREWARP_PLUGIN_PATH
                      << "'\nSEND_KEYS='" << SEND_KEYS << "'\n"
                      << script << "\n";
  WindowRun run;
  run.status = runUnderXvfb("sh '" + file.string() + "' > '" + out.string() + "'",
                            (folder / (name + ".status")).string(), "timeout 60 ");
  std::ifstream read(out);
  run.out.assign(std::istreambuf_iterator<char>(read), {});
  fs::remove_all(folder);
  return run;
}

TEST(LiveWindow, AQuitAmongTheLinesEndsAWindowRunByItselfWithStatus0) {
  if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (Debian: xvfb, xauth)";
  const WindowRun run = underXvfb(
      "quit_in_lines", R"("$SIM" -c "echo before" -c quit -c "echo after" --window "$PLUGIN")");
  EXPECT_EQ(run.status, 0) << "124: the window stayed open\n" << run.out;
  EXPECT_NE(run.out.find("sim: before\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("sim: after"), std::string::npos) << "a line after quit ran";
}

// Escape closes the window, firing no bind of its own; a key whose bind runs `quit` ends the
// run as a `quit` typed in the console pane does.
TEST(LiveWindow, EscapeOrAKeyBoundToQuitClosesTheWindowWithStatus0) {
  if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (Debian: xvfb, xauth)";
  if (std::string(SEND_KEYS).empty()) GTEST_SKIP() << "no Xlib to press keys with (libx11-dev)";
  const struct {
    const char* name;
    const char* binds;  // -c lines before the window opens
    const char* key;    // X's name of the key pressed
  } cases[] = {
      {"escape", "", "Escape"},
      {"escape_bound", R"(-c "bind Escape \"echo bound\"")", "Escape"},
      {"bound_quit", R"(-c "bind Q quit")", "q"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowRun run = underXvfb(c.name, std::string(R"("$SIM" -c "echo shown" )") + c.binds +
                                                R"( --window "$PLUGIN" & sim=$!
"$SEND_KEYS" scorewarp-sim )" + c.key + R"( || kill $sim
wait $sim)");
    EXPECT_EQ(run.status, 0) << "124: the window stayed open\n" << run.out;
    EXPECT_NE(run.out.find("sim: shown\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("sim: bound"), std::string::npos) << "Escape fired its bind";
  }
}

}  // namespace
