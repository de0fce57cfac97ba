// scorewarp-sim at its interactive prompt, on a pseudo-terminal this test opens: completion,
// history kept between sessions, Ctrl-C and signals that stop the run, the session's status,
// and standard output kept for the console alone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "ChildProcess.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrompt = "scorewarp> ";
constexpr std::string_view kUp = "\x1b[A";
constexpr std::string_view kCtrlC = "\x03";
constexpr std::string_view kCtrlD = "\x04";

// scorewarp-sim with the pseudo-terminal as its standard input, output and error (or output
// to `stdoutFile` when one is given), its history under `stateHome`. With `hostileFaults` it
// loads the hostile plug-in, which does those faults (its HOSTILE variable). `args` follow.
class Session {
 public:
  explicit Session(const fs::path& stateHome, const fs::path& stdoutFile = {},
                   const char* hostileFaults = nullptr, const std::vector<std::string>& args = {}) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
      ADD_FAILURE() << "cannot open a pseudo-terminal";
      return;
    }
    const std::string terminal = ptsname(master_);
    testsupport::ChildLaunch launch{{SCOREWARP_SIM},
                                    {{"XDG_STATE_HOME", stateHome.string()},
                                     {"HOME", stateHome.string()},
                                     {"TERM", "xterm"},
                                     // the user's key bindings are not the test's
                                     {"INPUTRC", "/dev/null"}},
                                    testsupport::kTerminalStream,
                                    testsupport::kTerminalStream,
                                    testsupport::kTerminalStream,
                                    terminal};
    if (!stdoutFile.empty()) {
      launch.out = open(stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    if (hostileFaults != nullptr) {
      launch.env.emplace_back("HOSTILE", hostileFaults);
      launch.argv.push_back(HOSTILE_PLUGIN);
    }
    launch.argv.insert(launch.argv.end(), args.begin(), args.end());
    child_ = testsupport::startChild(launch);
    if (launch.out >= 0) close(launch.out);
  }

  ~Session() {
    if (child_ > 0) testsupport::killChild(child_);
    if (master_ >= 0) close(master_);
  }

  void signal(int number) { kill(child_, number); }

  void type(std::string_view keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // Reads what the terminal shows until `text` appears after what earlier waits found. Gives
  // up when the program has ended or after ten seconds, so that a hung prompt fails the test
  // rather than hanging it.
  bool waitFor(std::string_view text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      if (std::size_t at = shown_.find(text, seen_); at != std::string::npos) {
        seen_ = at + text.size();
        return true;
      }
      pollfd input{master_, POLLIN, 0};
      if (poll(&input, 1, 100) <= 0) continue;
      char buffer[512];
      ssize_t got = read(master_, buffer, sizeof buffer);
      if (got <= 0) return false;  // the program has ended and closed the terminal
      shown_.append(buffer, static_cast<std::size_t>(got));
    }
    return false;
  }

  // Waits for the program to end; its exit status, or -1 when a signal ended it.
  int exitStatus() {
    const testsupport::ChildEnd end = testsupport::waitChild(child_);
    child_ = -1;
    return end.exited ? end.status : -1;
  }

  const std::string& shown() const { return shown_; }

 private:
  int master_ = -1;
  pid_t child_ = -1;
  std::string shown_;
  std::size_t seen_ = 0;
};

class PromptTerminalTest : public ::testing::Test {
 protected:
  PromptTerminalTest() {
    std::string folder = (fs::path(testing::TempDir()) / "scorewarp-prompt-XXXXXX").string();
    stateHome_ = mkdtemp(folder.data());
  }
  ~PromptTerminalTest() override { fs::remove_all(stateHome_); }

  fs::path stateHome_;
};

#if SCOREWARP_HAVE_READLINE
TEST_F(PromptTerminalTest, CompletesCommandVariableAndKeyNames) {
  Session session(stateHome_);
  ASSERT_TRUE(session.waitFor(kPrompt));
  session.type("plugin_en\t\r");
  EXPECT_TRUE(session.waitFor("sim: plugin_enabled = 0")) << "variable name not completed";
  ASSERT_TRUE(session.waitFor(kPrompt));
  session.type("bind NumPadNi\techo pressed\r");
  ASSERT_TRUE(session.waitFor(kPrompt));
  session.type("press NumPadNine\r");
  EXPECT_TRUE(session.waitFor("sim: pressed")) << "key name not completed";
  ASSERT_TRUE(session.waitFor(kPrompt));
  session.type("togglem\tScorewarp_Plugin\r");
  EXPECT_TRUE(session.waitFor("sim: menu Scorewarp_Plugin opened")) << "command not completed";
  ASSERT_TRUE(session.waitFor(kPrompt));
  session.type("quit\r");
  EXPECT_EQ(session.exitStatus(), 0);
}

TEST_F(PromptTerminalTest, RemembersLinesOfEarlierSessions) {
  {
    Session first(stateHome_);
    ASSERT_TRUE(first.waitFor(kPrompt));
    first.type("echo remembered\r");
    ASSERT_TRUE(first.waitFor("sim: remembered"));
    ASSERT_TRUE(first.waitFor(kPrompt));
    first.type(kCtrlD);
    EXPECT_EQ(first.exitStatus(), 0);
  }
  std::ifstream file(stateHome_ / "scorewarp" / "history");
  std::stringstream history;
  history << file.rdbuf();
  EXPECT_NE(history.str().find("echo remembered"), std::string::npos)
      << "history not written under $XDG_STATE_HOME";

  Session second(stateHome_);
  ASSERT_TRUE(second.waitFor(kPrompt));
  second.type(std::string(kUp) + "\r");
  EXPECT_TRUE(second.waitFor("sim: remembered")) << "the earlier session's line is not recalled";
}

// Opening a FIFO to append to it would wait for a reader before the first prompt.
TEST_F(PromptTerminalTest, AHistoryFileThatIsNotARegularFileIsRefusedAndThePromptStarts) {
  fs::create_directories(stateHome_ / "scorewarp");
  ASSERT_EQ(mkfifo((stateHome_ / "scorewarp" / "history").c_str(), 0600), 0);
  Session session(stateHome_);
  EXPECT_TRUE(
      session.waitFor("history not kept: " + (stateHome_ / "scorewarp" / "history").string() +
                      " is not a regular file"))
      << session.shown();
  ASSERT_TRUE(session.waitFor(kPrompt)) << "no prompt:\n" << session.shown();
  session.type("echo typed\r");
  ASSERT_TRUE(session.waitFor("sim: typed"));
  ASSERT_TRUE(session.waitFor(kPrompt));
  session.type("quit\r");
  EXPECT_EQ(session.exitStatus(), 0);
}
#endif

TEST_F(PromptTerminalTest, CtrlCAbandonsTheLineBeingTypedAndTheSessionGoesOn) {
  Session session(stateHome_);
  ASSERT_TRUE(session.waitFor(kPrompt));
  session.type("echo half");
  ASSERT_TRUE(session.waitFor("echo half"));
  session.type(kCtrlC);
  ASSERT_TRUE(session.waitFor(kPrompt)) << "no fresh prompt after Ctrl-C:\n" << session.shown();
  session.type("echo whole\r");
  ASSERT_TRUE(session.waitFor("sim: whole")) << "the process did not survive Ctrl-C";
  EXPECT_EQ(session.shown().find("half echo"), std::string::npos);
  EXPECT_EQ(session.shown().find("sim: half"), std::string::npos) << "abandoned line was run";
  ASSERT_TRUE(session.waitFor(kPrompt));
  // A typo is reported, and does not make the session end with a failure.
  session.type("no_such_command\r");
  ASSERT_TRUE(session.waitFor("no_such_command"));
  ASSERT_TRUE(session.waitFor(kPrompt));
  session.type("quit\r");
  EXPECT_EQ(session.exitStatus(), 0) << "a failed line at the prompt failed the session";
}

// Ctrl-C while a typed line runs (`frame 100000`, half an hour of a panel that sleeps 20 ms a
// frame) stops it between two frames and brings the prompt back; the session goes on, and the
// stopped line, shown to the one who typed it, does not fail it. Every wait is bounded, so a
// line that does not stop fails the test rather than hanging it.
// Under --watch a rebuild is reloaded while the prompt waits, half a line typed: the reload's
// lines come, then the prompt with the half line, which Enter then runs.
TEST_F(PromptTerminalTest, AWatchedRebuildReloadsWhileThePromptWaitsAndThePromptComesBack) {
  const fs::path plugin = stateHome_ / "Plugin.so";
  fs::copy_file(SCOREWARP_PLUGIN, plugin);
  Session session(stateHome_, {}, nullptr, {"--watch", plugin.string()});
  ASSERT_TRUE(session.waitFor(kPrompt));
  session.type("echo half");
  ASSERT_TRUE(session.waitFor("echo half"));
  fs::copy_file(SCOREWARP_PLUGIN, stateHome_ / "new.so");
  fs::rename(stateHome_ / "new.so", plugin);
  ASSERT_TRUE(session.waitFor("changed: reloaded")) << session.shown();
  ASSERT_TRUE(session.waitFor(kPrompt)) << session.shown();
  ASSERT_TRUE(session.waitFor("echo half")) << "the typed line was lost:\n" << session.shown();
  session.type("\r");
  ASSERT_TRUE(session.waitFor("sim: half")) << session.shown();
  session.type("quit\r");
  EXPECT_EQ(session.exitStatus(), 0);
}

TEST_F(PromptTerminalTest, CtrlCStopsTheRunningLineAndThePromptComesBack) {
  Session session(stateHome_, {}, "slow@drawSettings");
  ASSERT_TRUE(session.waitFor(kPrompt)) << session.shown();
  session.type("frame 100000\r");
  ASSERT_TRUE(session.waitFor("slow draw")) << session.shown();
  session.type(kCtrlC);
  ASSERT_TRUE(session.waitFor("frame: stopped by SIGINT after ")) << session.shown();
  ASSERT_TRUE(session.waitFor(kPrompt)) << "no prompt after the stopped line:\n" << session.shown();
  session.type("echo alive\r");
  ASSERT_TRUE(session.waitFor("sim: alive")) << session.shown();
  ASSERT_TRUE(session.waitFor(kPrompt));
  // The Ctrl-C was the stopped line's: the next long line is not stopped by it.
  session.type("frame 2\r");
  ASSERT_TRUE(session.waitFor(kPrompt));
  session.type("quit\r");
  EXPECT_EQ(session.exitStatus(), 0) << session.shown();
  EXPECT_EQ(session.shown().find("after 1 of 2 frames"), std::string::npos) << session.shown();
}

// A typed line's error is shown to the one who typed it; an error while the plug-in loads or
// at the unload that ends the session was not, and fails it.
TEST_F(PromptTerminalTest, AnErrorOutsideTheTypedLinesFailsTheSession) {
  const struct {
    const char* faults;
    const char* message;
  } cases[] = {
      {"register@onLoad,register@onLoad", "registerNotifier: the name \"late_cmd\" is taken"},
      {"throw@onUnload", "onUnload failed: it threw std::runtime_error: hostile"},
  };
  for (const auto& c : cases) {
    Session session(stateHome_, {}, c.faults);
    ASSERT_TRUE(session.waitFor(kPrompt)) << c.faults << ":\n" << session.shown();
    session.type("quit\r");
    session.waitFor(c.message);  // shown after the prompt, or before it (then read to the end)
    EXPECT_NE(session.shown().find(c.message), std::string::npos) << session.shown();
    EXPECT_EQ(session.exitStatus(), 1) << c.faults;
  }
}

// SIGTERM or SIGHUP (the terminal went away) at the prompt: the session ends, the plug-in is
// unloaded (its onUnload throws, which shows) and the status is 128 + N.
TEST_F(PromptTerminalTest, ASignalThatStopsTheRunEndsTheSessionAndUnloadsThePlugIn) {
  for (int signal : {SIGTERM, SIGHUP}) {
    Session session(stateHome_, {}, "throw@onUnload");
    ASSERT_TRUE(session.waitFor(kPrompt)) << session.shown();
    session.type("echo half");
    ASSERT_TRUE(session.waitFor("echo half"));
    session.signal(signal);
    EXPECT_TRUE(session.waitFor("onUnload failed: it threw std::runtime_error: hostile"))
        << session.shown();
    EXPECT_EQ(session.exitStatus(), 128 + signal) << session.shown();
    EXPECT_EQ(session.shown().find("sim: half"), std::string::npos) << "the half line ran";
  }
}

TEST_F(PromptTerminalTest, KeepsThePromptOutOfARedirectedStandardOutput) {
  const fs::path console = stateHome_ / "console.out";
  {
    Session session(stateHome_, console);
    ASSERT_TRUE(session.waitFor(kPrompt)) << "the prompt must still reach the terminal";
    session.type("echo console\r");
    ASSERT_TRUE(session.waitFor(kPrompt));
    session.type("quit\r");
    EXPECT_EQ(session.exitStatus(), 0);
  }
  std::ifstream file(console);
  std::stringstream prompted;
  prompted << file.rdbuf();

  // The same line run by -c gives the console's output alone.
  std::string command = std::string(SCOREWARP_SIM) + " -c 'echo console'";
  std::FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string expected;
  char buffer[512];
  while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) expected.append(buffer, got);
  ASSERT_EQ(pclose(pipe), 0);
  EXPECT_NE(expected.find("sim: console"), std::string::npos);
  EXPECT_EQ(prompted.str(), expected)
      << "the prompt, the typed input or escape codes reached standard output";
}

// A plug-in that reopens C's stdout on the null device when it loads, or closes descriptors 1
// and 2 in a command, takes neither the prompt nor the console from the terminal.
TEST_F(PromptTerminalTest, APlugInThatTakesTheStandardStreamsLeavesThePromptOnTheTerminal) {
  for (const char* faults : {"freopen@onLoad", "closeout@command"}) {
    SCOPED_TRACE(faults);
    Session session(stateHome_, {}, faults);
    ASSERT_TRUE(session.waitFor(kPrompt)) << session.shown();
    session.type("hostile\r");
    ASSERT_TRUE(session.waitFor(kPrompt)) << session.shown();
    session.type("echo still here\r");
    EXPECT_TRUE(session.waitFor("sim: still here")) << session.shown();
    EXPECT_TRUE(session.waitFor(kPrompt)) << session.shown();
    session.type("quit\r");
    EXPECT_EQ(session.exitStatus(), 0) << session.shown();
  }
}

}  // namespace
