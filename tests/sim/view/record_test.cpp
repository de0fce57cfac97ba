// A live window's session recorded as console lines (`--window --record=FILE`): the record's
// own lines, and a session under a virtual display whose record, replayed with -f, prints what
// the live run printed.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "SessionRecord.h"
#include "Xvfb.h"

namespace {

using sim::SessionRecord;
using sim::test::haveXvfb;
using sim::test::runUnderXvfb;

namespace fs = std::filesystem;

// ---- The record's lines

// `steps` physics steps and one frame for each of `frames`, the steps spread over the frames as
// the window takes them (all in the first when there are fewer frames).
void play(SessionRecord& record, int frames, long steps) {
  for (long i = 0; i < steps; ++i) record.stepped(false);
  for (int i = 0; i < frames; ++i) record.frameDrawn();
}

TEST(SessionRecord, EachLineFollowsTheGameTimeAndFramesBeforeIt) {
  SessionRecord record("# made so\nplugin_enabled 1\n");
  play(record, 2, 0);
  record.lineRan("press Zero");
  play(record, 3, 60);
  record.lineRan("echo typed");
  play(record, 1, 0);
  EXPECT_EQ(record.text(),
            "# made so\nplugin_enabled 1\nframe 2\npress Zero\nsim_run 0.5\nframe 3\necho "
            "typed\nframe 1\n");
  // What is said so far leaves the stretch open: its frames go on counting.
  play(record, 1, 0);
  EXPECT_EQ(record.text().substr(record.text().rfind("frame")), "frame 2\n");
}

// `sim_run` stops at a goal, where the live window plays on: the steps after it are a line of
// their own, or the replay loses them.
TEST(SessionRecord, AGoalEndsTheSimRunThatReachesIt) {
  SessionRecord record("");
  play(record, 0, 4);
  record.stepped(true);
  play(record, 2, 3);
  record.lineRan("press Q");
  EXPECT_EQ(record.text(), "sim_run 0.041666666666666664\nsim_run 0.025\nframe 2\npress Q\n");
}

// Each `sim_run` line, read back as the command reads it (a float, rounded to steps), runs the
// steps recorded; a stretch over a command's limit takes several lines.
TEST(SessionRecord, TheReplayRunsTheStepsAndFramesRecorded) {
  const struct {
    long steps;
    int frames;
    int runLines;
    int frameLines;
  } cases[] = {
      {1, 1, 1, 1},
      {7, 0, 1, 0},
      {119, 3, 1, 1},
      {123457, 5, 1, 1},
      {3600L * 120, 100000, 1, 1},
      {3600L * 120 + 1, 100001, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.steps);
    SessionRecord record("");
    play(record, c.frames, c.steps);
    std::istringstream lines(record.text());
    long steps = 0;
    int frames = 0;
    int runLines = 0;
    int frameLines = 0;
    for (std::string command, value; lines >> command >> value;) {
      if (command == "sim_run") {
        steps += std::lround(std::stof(value) * 120.0f);
        ++runLines;
      } else {
        ASSERT_EQ(command, "frame");
        frames += std::stoi(value);
        ++frameLines;
      }
    }
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(runLines, c.runLines);
    EXPECT_EQ(frameLines, c.frameLines);
  }
}

// ---- A session under a virtual display

struct Session {
  int status = -1;     // 124: the deadline passed
  std::string live;    // the live run's standard output
  std::string err;     // the live run's standard error
  std::string record;  // the record's text; empty when none was written
  std::string replay;  // the standard output of `scorewarp-sim -f RECORD`
};

std::string slurp(const fs::path& path) {
  std::ifstream read(path);
  return {std::istreambuf_iterator<char>(read), {}};
}

// Runs the shell lines `script` in a folder of their own under Xvfb, with $SIM naming
// scorewarp-sim, $PLUGIN the plug-in (`plugin`) and $SEND_KEYS the program that presses keys
// and clicks; the live
// run writes live.out, live.err and r.sim there, $WAIT TEXT waits for TEXT in live.out. Then
// replays r.sim, if there is one.
Session session(const std::string& name, const std::string& script,
                const std::string& plugin = SCOREWARP_PLUGIN_PATH) {
  const fs::path folder =
      fs::path(testing::TempDir()) / ("record_" + name + "_" + std::to_string(getpid()));
  fs::create_directories(folder);
  std::ofstream(folder / "run.sh")
      << "cd '" << folder.string() << "'\nSIM='" SCOREWARP_SIM_PATH "'\nPLUGIN='" << plugin
      << "'\nSEND_KEYS='" << SEND_KEYS << "'\n"
      << "wait_for() { until grep -q \"$1\" live.out; do sleep 0.05; done; }\n"
      << script << "\n";
  Session run;
  run.status = runUnderXvfb("sh '" + (folder / "run.sh").string() + "'",
                            (folder / "run.status").string(), "timeout 60 ");
  run.live = slurp(folder / "live.out");
  run.err = slurp(folder / "live.err");
  if (fs::exists(folder / "r.sim")) {
    run.record = slurp(folder / "r.sim");
    const std::string replay = "cd '" + folder.string() +
                               "' && '" SCOREWARP_SIM_PATH "' -f r.sim '" + plugin +
                               "' > replay.out 2>&1";
    EXPECT_EQ(std::system(replay.c_str()), 0) << slurp(folder / "replay.out");
    run.replay = slurp(folder / "replay.out");
  }
  fs::remove_all(folder);
  return run;
}

// The plug-in's shot ("Zero") flies into a goal while the game runs in real time, and a key
// bound before the window opened prints the ball where the game had it when it was pressed.
constexpr const char* kStart =
    R"(echo "echo from a script" > s.sim
"$SIM" -c "plugin_enabled 1" -f s.sim -c "bind Q sim_state" --window --record=r.sim "$PLUGIN" \
  > live.out 2> live.err & sim=$!
"$SEND_KEYS" scorewarp-sim 0 || kill $sim
wait_for "sim: goal 1"
"$SEND_KEYS" scorewarp-sim q || kill $sim
wait_for "sim: ball location"
)";

TEST(SessionRecord, ASessionClosedByEscapeOrStoppedBySigtermReplaysWhatItPrinted) {
  if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (Debian: xvfb, xauth)";
  if (std::string(SEND_KEYS).empty()) GTEST_SKIP() << "no Xlib to press keys with (libx11-dev)";
  const struct {
    const char* name;
    const char* end;  // the shell lines that end the session
    int status;
  } cases[] = {
      {"escape", "\"$SEND_KEYS\" scorewarp-sim Escape || kill $sim\nwait $sim", 0},
      {"sigterm", "kill -TERM $sim\nwait $sim", 128 + 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Session run = session(c.name, std::string(kStart) + c.end);
    EXPECT_EQ(run.status, c.status) << "124: the window stayed open\n" << run.live << run.err;
    EXPECT_NE(run.live.find("sim: from a script\n"), std::string::npos) << run.live;
    ASSERT_NE(run.record, "") << "no record written\n" << run.err;
    EXPECT_EQ(run.record.rfind("# a live window's session, recorded by: scorewarp-sim -c ", 0), 0u)
        << run.record;
    EXPECT_NE(run.record.find("\n# -f s.sim\necho from a script\n"), std::string::npos);
    EXPECT_NE(run.record.find("\npress Zero\n"), std::string::npos) << run.record;
    EXPECT_NE(run.record.find("\npress Q\n"), std::string::npos) << run.record;
    // The same shot, goal and ball to the last digit: the same game time at each line.
    EXPECT_EQ(run.replay, run.live) << run.record;
  }
}

TEST(SessionRecord, ARecordThatCannotBeWrittenIsRefusedBeforeTheWindowOpens) {
  if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (Debian: xvfb, xauth)";
  const Session run = session("unwritable", R"("$SIM" --window --record=no/such/r.sim "$PLUGIN" \
  > live.out 2> live.err)");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.live, "") << "the plug-in loaded";
  // The name as the run meant it, from the folder it started in.
  EXPECT_EQ(run.err.rfind("scorewarp-sim: cannot write record \"/", 0), 0u) << run.err;
  EXPECT_TRUE(run.err.ends_with("/no/such/r.sim\": No such file or directory\n")) << run.err;
}

// A folder gone while the window ran: the record cannot be written when it closes.
TEST(SessionRecord, ARecordThatCannotBeWrittenAtTheCloseFailsTheRunWithStatus1) {
  if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (Debian: xvfb, xauth)";
  if (std::string(SEND_KEYS).empty()) GTEST_SKIP() << "no Xlib to press keys with (libx11-dev)";
  const Session run = session("gone", R"(mkdir sub
"$SIM" -c "plugin_enabled 1" --window --record=sub/r.sim "$PLUGIN" > live.out 2> live.err & sim=$!
"$SEND_KEYS" scorewarp-sim 0 || kill $sim
wait_for "sim: goal 1"
rm -r sub
"$SEND_KEYS" scorewarp-sim Escape || kill $sim
wait $sim)");
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_TRUE(run.err.starts_with("scorewarp-sim: cannot write record \"/")) << run.err;
  EXPECT_TRUE(run.err.ends_with("/sub/r.sim\": No such file or directory\n")) << run.err;
}

// ---- Clicks and picks in the plug-in's UI, made with the pointer under Xvfb

// Where the widgets are drawn in the host's view (its layout is fixed; HostView.cpp): the settings
// window's panel starts at its top left, the plug-in's window below it.
constexpr const char* kEnablePlugin = "click:817,75";   // the shipped panel's check box
constexpr const char* kCloseWindow = "click:1268,315";  // the plug-in window's close button
constexpr const char* kGreet = "click:829,58";          // ui_labels: a button
constexpr const char* kGreetingWord = "click:900,195";  // ui_labels: a selector
constexpr const char* kGoodDayRow = "click:850,232";    // its second row, once open
constexpr const char* kSayHi = "click:817,155";         // a check box whose label has quotes
constexpr const char* kEmptySpace = "click:1100,250";   // the settings window below the panel
constexpr const char* kGreetDragged = "drag:829,58,1000,250";
constexpr const char* kConsolePane = "click:600,700";  // the host's own: its input line

// The shipped plug-in, started disabled with its window open: the check box enables it and the
// window's close button closes it (the host says so); then its key shoots into a goal, which
// only an enabled plug-in does, and a bound key prints the variable. Replayed, the record must
// do the same. (Not the game input ui_state tells: it follows where the pointer rests, which in
// the replay is on the widget last clicked.)
TEST(SessionRecord, ACheckBoxToggledAndAWindowClosedWithThePointerReplay) {
  if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (Debian: xvfb, xauth)";
  if (std::string(SEND_KEYS).empty()) GTEST_SKIP() << "no Xlib to press keys with (libx11-dev)";
  const Session run = session("clicks", std::string(R"(
"$SIM" -c "bind Q plugin_enabled" -c "togglemenu Scorewarp_Plugin" --window --record=r.sim "$PLUGIN" \
  > live.out 2> live.err & sim=$!
"$SEND_KEYS" scorewarp-sim )") + kEnablePlugin +
                                            " " + kCloseWindow + R"( 0 || kill $sim
wait_for "sim: goal 1"
"$SEND_KEYS" scorewarp-sim q || kill $sim
wait_for "plugin_enabled"
"$SEND_KEYS" scorewarp-sim Escape || kill $sim
wait $sim)");
  EXPECT_EQ(run.status, 0) << run.live << run.err;
  EXPECT_NE(run.live.find("sim: menu Scorewarp_Plugin closed\n"), std::string::npos) << run.live;
  EXPECT_NE(run.record.find("\nui_click \"Enable plugin\"\n"), std::string::npos) << run.record;
  EXPECT_NE(run.record.find("\nui_close \"Scorewarp Plugin\"\n"), std::string::npos) << run.record;
  EXPECT_EQ(run.replay, run.live) << run.record;
}

// A button pressed, a selector's row picked, a label with quotes: each replays by its label. A
// click on the panel's empty space and a drag off a button cannot be: the record says so. A
// click in the host's console pane is not the plug-in's: nothing is recorded for it.
TEST(SessionRecord, AButtonAndASelectorsRowReplayByLabelAndWhatCannotBeNamedIsSaid) {
  if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (Debian: xvfb, xauth)";
  if (std::string(SEND_KEYS).empty()) GTEST_SKIP() << "no Xlib to press keys with (libx11-dev)";
  const std::string clicks = std::string(kGreet) + " " + kGreetingWord + " " + kGoodDayRow + " " +
                             kEmptySpace + " " + kGreetDragged + " " + kConsolePane + " " + kSayHi;
  const Session run = session("picks", R"(
"$SIM" --window --record=r.sim "$PLUGIN" > live.out 2> live.err & sim=$!
"$SEND_KEYS" scorewarp-sim )" + clicks + R"( || kill $sim
wait_for "toggled Say"
"$SEND_KEYS" scorewarp-sim Escape || kill $sim
wait $sim)",
                              UI_LABELS_PLUGIN_PATH);
  EXPECT_EQ(run.status, 0) << run.live << run.err;
  EXPECT_EQ(run.live, "clicked Greet\npicked Good day\ntoggled Say \"hi\"\n");
  std::string lines;
  std::istringstream record(run.record);
  for (std::string line; std::getline(record, line);) {
    if (!line.starts_with("sim_run ") && !line.starts_with("frame ") &&
        !line.starts_with("# a live window's session")) {
      lines += line + "\n";
    }
  }
  EXPECT_EQ(lines,
            "ui_click Greet\n"
            "ui_select \"Greeting word\" \"Good day\"\n"
            "# a click at (1100, 250) in \"BakkesMod Settings\" could not be named: not replayed\n"
            "# a drag at (829, 58) in \"BakkesMod Settings\" could not be named: not replayed\n"
            "ui_click \"Say \\\"hi\\\"\"\n")
      << run.record;
  EXPECT_EQ(run.replay, run.live) << run.record;
}

}  // namespace
