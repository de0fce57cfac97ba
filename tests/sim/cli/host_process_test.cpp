// scorewarp-sim run as a child process with its standard streams closed, on a pipe nobody reads,
// and stopped by a signal halfway through a scripted run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "AnswersBeforeWaiting.h"
#include "ChildProcess.h"
#include "HostChild.h"

namespace {

namespace fs = std::filesystem;
using hosttest::Child;
using hosttest::Setup;
using hosttest::Stream;

class HostProcessTest : public ::testing::Test {
 protected:
  HostProcessTest() {
    // A write to a program that has ended fails here rather than ending the test.
    std::signal(SIGPIPE, SIG_IGN);
    std::string folder = (fs::path(testing::TempDir()) / "scorewarp-process-XXXXXX").string();
    folder_ = mkdtemp(folder.data());
  }
  ~HostProcessTest() override { fs::remove_all(folder_); }

  fs::path folder_;
};

TEST_F(HostProcessTest, AWriteToAPipeNobodyReadsEndsTheRunWithStatus4) {
  Child child({{"-c", "help"}, Stream::Closed, Stream::NoReader});
  EXPECT_EQ(child.status(), 4) << "141 is death by SIGPIPE:\n" << child.err;
  EXPECT_NE(child.err.find("scorewarp-sim: write error on standard output: Broken pipe\n"),
            std::string::npos)
      << child.err;
}

TEST_F(HostProcessTest, AStandardStreamClosedAtStartStaysClosedForTheConsole) {
  const struct {
    const char* what;
    std::vector<std::string> args;
    Stream in, out, err;
    int status;
    const char* message;  // on standard error; empty where it is the closed stream
  } cases[] = {
      {"output",
       {"-c", "echo console"},
       Stream::Closed,
       Stream::Closed,
       Stream::Pipe,
       4,
       "scorewarp-sim: write error on standard output: Bad file descriptor\n"},
      {"output, nothing written",
       {"-c", "hostile_var 1"},
       Stream::Closed,
       Stream::Closed,
       Stream::Pipe,
       0,
       ""},
      {"error", {"-c", "no_such_command"}, Stream::Closed, Stream::Pipe, Stream::Closed, 4, ""},
      {"input",
       {},
       Stream::Closed,
       Stream::Pipe,
       Stream::Pipe,
       2,
       "scorewarp-sim: cannot read standard input: Bad file descriptor"},
  };
  for (const auto& c : cases) {
    Child child({c.args, c.in, c.out, c.err});
    EXPECT_EQ(child.status(), c.status) << c.what << ":\n" << child.err;
    EXPECT_NE(child.err.find(c.message), std::string::npos) << c.what << ":\n" << child.err;
  }
}

TEST_F(HostProcessTest, AFileOpenedWithStandardOutputClosedDoesNotReceiveTheConsole) {
  // The plug-in opens a log of its own in onLoad: the first free descriptor, 1 if nobody took it.
  const fs::path log = folder_ / "plugin.log";
  Child child({{"-c", "echo console"},
               Stream::Pipe,
               Stream::Closed,
               Stream::Pipe,
               {{"HOSTILE", "logfile@onLoad"}, {"HOSTILE_FILE", log.string()}}});
  EXPECT_EQ(child.status(), 4) << child.err;
  std::ifstream file(log);
  std::stringstream written;
  written << file.rdbuf();
  EXPECT_EQ(written.str(), "") << "the console was written into the plug-in's file";
}

// A plug-in that takes descriptors 1 and 2 for itself (a log of its own, the null device, none at
// all), at load or in a command, takes neither the console nor the host's messages: both still
// reach the streams the run started with, and the plug-in's own prints go where it sent them.
TEST_F(HostProcessTest, APlugInThatTakesTheStandardStreamsLeavesTheConsoleWhereItWas) {
  const fs::path log = folder_ / "plugin.log";
  const struct {
    const char* fault;
    const char* logged;  // what the plug-in's log then holds
  } cases[] = {
      {"freopen@onLoad", "the plug-in's own log\n"},
      {"freopen@command", "the plug-in's own log\n"},
      {"dup2out@onLoad", ""},
      {"dup2out@command", ""},
      {"closeout@onLoad", ""},
      {"closeout@command", ""},
      {"closeout@callback", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    std::ofstream(log).close();
    Child child({{"-c", "hostile", "-c", "hostile_var 1", "-c", "echo console", "-c", "hostile_log",
                  "-c", "no_such_command"},
                 Stream::Pipe,
                 Stream::Pipe,
                 Stream::Pipe,
                 {{"HOSTILE", c.fault}, {"HOSTILE_FILE", log.string()}}});
    EXPECT_EQ(child.status(), 1) << child.err;
    EXPECT_EQ(child.out, "sim: console\nhostile\n");  // the console's echo, the plug-in's log
    EXPECT_NE(child.err.find("unknown command or variable \"no_such_command\""), std::string::npos)
        << child.err;
    std::ifstream file(log);
    std::stringstream written;
    written << file.rdbuf();
    EXPECT_EQ(written.str(), c.logged);
  }
}

// A program that drives the host line by line waits for each answer before it sends the next
// line: the host must have written it by the time it waits for more input, wherever the lines
// come from. A failed line's error comes out on standard error as well.
TEST_F(HostProcessTest, TheAnswerToEachLineArrivesBeforeTheHostWaitsForTheNext) {
  const fs::path fifo = folder_ / "driven.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    const char* what;
    std::vector<std::string> args;
    Stream input;
  } sources[] = {
      {"standard input", {}, Stream::Pipe},
      {"-f -", {"-f", "-"}, Stream::Pipe},
      {"a FIFO script after a -c line", {"-c", "echo first"}, Stream::Fifo},
  };
  for (const auto& source : sources) {
    SCOPED_TRACE(source.what);
    Child child({source.args, source.input, Stream::Pipe, Stream::Pipe, {}, fifo});
    answers::expectEachAnswerBeforeTheHostWaits(child, "\n");
  }
}

// A signal that stops a scripted run: the console written so far is flushed, no line after it
// runs, the plug-in is unloaded (its onUnload throws, which shows), and the status is 128 + N.
// The signal comes while the run waits for its next line, or during a line (hostile_wait sleeps
// in the plug-in); the line after it is written only once the signal is sent.
TEST_F(HostProcessTest, ASignalStopsAScriptedRunThatThenUnloadsThePlugIn) {
  const fs::path fifo = folder_ / "script.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    int signal;
    const char* name;
  } signals[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
  const struct {
    const char* what;
    std::vector<std::string> args;
    Stream input;
    const char* lastLine;
  } places[] = {
      {"waiting on standard input", {}, Stream::Pipe, ""},
      {"waiting on a FIFO script", {}, Stream::Fifo, ""},
      {"in a plug-in call", {"-f", "-"}, Stream::Pipe, "hostile_wait\n"},
  };
  for (const auto& s : signals) {
    for (const auto& place : places) {
      SCOPED_TRACE(std::string(s.name) + ", " + place.what);
      Child child({place.args,
                   place.input,
                   Stream::Pipe,
                   Stream::Pipe,
                   {{"HOSTILE", "throw@onUnload"}},
                   fifo});
      ASSERT_TRUE(child.write(std::string("echo before\nno_such_command\n") + place.lastLine));
      ASSERT_TRUE(child.waitForError("no_such_command")) << child.err;
      child.signal(s.signal);
      child.write("echo after\n");  // fails once the program has stopped reading
      child.endInput();
      EXPECT_EQ(child.status(), 128 + s.signal) << child.err;
      EXPECT_EQ(child.out, "sim: before\n");
      EXPECT_NE(child.err.find(std::string("scorewarp-sim: stopped by ") + s.name),
                std::string::npos)
          << child.err;
      EXPECT_NE(child.err.find("onUnload failed: it threw std::runtime_error: hostile"),
                std::string::npos)
          << "the plug-in was not unloaded:\n"
          << child.err;
    }
  }
}

// A signal during a long line stops it between two frames: `frame 100000`, or ui_list trying
// 2,000 buttons, with a panel that sleeps 20 ms in each frame (half an hour of frames, or a
// minute), signalled once its first frame is drawn. The line says how far it got, no line after
// it runs, the plug-in is unloaded, and the status is 128 + N. Waiting for the line's message is
// bounded (ten seconds), so a line that does not stop fails the test rather than hanging it.
TEST_F(HostProcessTest, ASignalStopsALongLineBetweenTwoFrames) {
  const struct {
    const char* line;
    const char* faults;
    const char* said;  // the line's message, after its name and "stopped by SIGNAL after "
    const char* ending;
  } lines[] = {
      {"frame 100000", "slow@drawSettings,throw@onUnload", "", " of 100000 frames\n"},
      {"ui_list", "slow@drawSettings,buttons@drawSettings,throw@onUnload", "trying ", " labels\n"},
  };
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    for (const auto& l : lines) {
      const std::string name = signal == SIGINT    ? "SIGINT"
                               : signal == SIGTERM ? "SIGTERM"
                                                   : "SIGHUP";
      SCOPED_TRACE(name + ", " + l.line);
      Child child({{"-c", l.line, "-c", "echo after"},
                   Stream::Pipe,
                   Stream::Pipe,
                   Stream::Pipe,
                   {{"HOSTILE", l.faults}}});
      ASSERT_TRUE(child.waitForError("slow draw")) << child.err;
      child.signal(signal);
      const std::string stopped = std::string(l.line).substr(0, std::string(l.line).find(' ')) +
                                  ": stopped by " + name + " after " + l.said;
      ASSERT_TRUE(child.waitForError(stopped)) << child.err;
      EXPECT_EQ(child.status(), 128 + signal) << child.err;
      EXPECT_NE(child.err.find(l.ending, child.err.find(stopped)), std::string::npos) << child.err;
      EXPECT_NE(child.err.find("scorewarp-sim: stopped by " + name + "\n"), std::string::npos)
          << child.err;
      EXPECT_NE(child.err.find("onUnload failed: it threw std::runtime_error: hostile"),
                std::string::npos)
          << "the plug-in was not unloaded:\n"
          << child.err;
      EXPECT_EQ(child.out.find("sim: after"), std::string::npos) << "a line after the stop ran";
    }
  }
}

}  // namespace
