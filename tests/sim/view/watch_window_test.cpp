// --window --watch under a virtual display: the plug-in's file is rebuilt by a rename while the
// live window runs, first into a file that cannot load, then into the plug-in's next version.
// The window keeps the running version for the first, reloads the second between its frames
// keeping the variable's value, draws the new version's panel from then on, and its record
// notes the reload as a comment that a replay skips. Each wait has a generous deadline, which
// fails a window that never reloads rather than hanging the tests.
#include <gtest/gtest.h>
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

std::string slurp(const fs::path& path) {
  std::ifstream read(path);
  return {std::istreambuf_iterator<char>(read), {}};
}

// Starts the second plug-in's copy in the window, a value set, and keys bound to print that
// value (Q) and to show that the window runs (W); rebuilds the copy twice while it runs; closes
// the window with Escape. `wait_for TEXT FILE` waits up to 20 s for TEXT in FILE.
constexpr const char* kSession = R"(cp "$SECOND" Plugin.so
"$SIM" -c "second_volume 7" -c "bind W \"echo window up\"" -c "bind Q second_volume" \
  --window --watch --record=r.sim "$PWD/Plugin.so" > live.out 2> live.err & sim=$!
"$SEND_KEYS" scorewarp-sim w || kill $sim
wait_for "sim: window up" live.out || kill $sim
echo "not a library" > new.so && mv new.so Plugin.so
wait_for "not reloaded, the running version stays" live.err || kill $sim
cp "$SECOND_V2" new.so && mv new.so Plugin.so
wait_for "changed: reloaded" live.out || kill $sim
wait_for "second version 2 drawn" live.out || kill $sim
"$SEND_KEYS" scorewarp-sim q || kill $sim
wait_for "second_volume = " live.out || kill $sim
"$SEND_KEYS" scorewarp-sim Escape || kill $sim
wait $sim
)";

TEST(WatchWindow, ARebuildWhileTheWindowRunsIsReloadedKeptDrawnAndRecorded) {
  if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (Debian: xvfb, xauth)";
  if (std::string(SEND_KEYS).empty()) GTEST_SKIP() << "no Xlib to press keys with (libx11-dev)";
  const fs::path folder =
      fs::path(testing::TempDir()) / ("watch_window_" + std::to_string(getpid()));
  fs::create_directories(folder);
  std::ofstream(folder / "run.sh")
      << "cd '" << folder.string() << "'\nSIM='" SCOREWARP_SIM_PATH "'\nSECOND='" SECOND_PLUGIN_PATH
      << "'\nSECOND_V2='" SECOND_V2_PLUGIN_PATH "'\nSEND_KEYS='" << SEND_KEYS << "'\n"
      << "wait_for() { i=0; until grep -q \"$1\" \"$2\"; do\n"
      << "  i=$((i + 1)); [ $i -gt 400 ] && return 1; sleep 0.05; done; }\n"
      << kSession;
  const int status = runUnderXvfb("sh '" + (folder / "run.sh").string() + "'",
                                  (folder / "run.status").string(), "timeout 90 ");
  const std::string live = slurp(folder / "live.out");
  const std::string err = slurp(folder / "live.err");
  const std::string record = slurp(folder / "r.sim");
  const std::string plugin = (folder / "Plugin.so").string();

  EXPECT_EQ(status, 0) << "124: the window stayed open\n" << live << err;
  // The broken build: one line, and the running version went on.
  const std::string refused =
      "scorewarp-sim: \"" + plugin + "\" changed: not reloaded, the running version stays: ";
  ASSERT_EQ(err.rfind(refused, 0), 0u) << err;
  EXPECT_NE(err.find("not a loadable library"), std::string::npos) << err;
  EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line\n" << err;
  // The next version: reloaded between frames, with the plug-in's own variable and bind.
  const std::string reloaded =
      "sim: \"" + plugin + "\" changed: reloaded, its 1 variable(s) and 1 bind(s) kept\n";
  const std::size_t at = live.find(reloaded);
  ASSERT_NE(at, std::string::npos) << live << err;
  // Its panel drawn by the window's own frames (no line draws one), and the value kept.
  EXPECT_NE(live.find("second version 2 drawn\n", at), std::string::npos) << live;
  EXPECT_NE(live.find("sim: second_volume = 7\n", at), std::string::npos) << live;
  // The record says where the reload came, and a replay runs past it.
  const std::string comment = "\n# reloaded \"" + plugin + "\" here\n";
  const std::size_t noted = record.find(comment);
  ASSERT_NE(noted, std::string::npos) << record;
  EXPECT_LT(record.find("\npress W\n"), noted) << record;
  EXPECT_GT(record.find("\npress Q\n"), noted) << record;
  const std::string replay = "cd '" + folder.string() +
                             "' && '" SCOREWARP_SIM_PATH "' -f r.sim Plugin.so > replay.out 2>&1";
  EXPECT_EQ(std::system(replay.c_str()), 0) << slurp(folder / "replay.out");
  EXPECT_NE(slurp(folder / "replay.out").find("sim: second_volume = 7\n"), std::string::npos);
  fs::remove_all(folder);
}

}  // namespace
