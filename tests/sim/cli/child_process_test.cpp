// The helper every test that runs scorewarp-sim as a program starts it with (ChildProcess.h):
// what the child is given, and how its end is told.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace {

using testsupport::startChild;
using testsupport::waitChild;

// Runs `script` in sh with standard output a pipe to this test; what it wrote.
std::string outputOf(const std::string& script, testsupport::ChildLaunch launch = {}) {
  int output[2];
  if (pipe(output) != 0) return "no pipe";
  launch.argv = {"/bin/sh", "-c", script};
  launch.out = output[1];
  const pid_t child = startChild(launch);
  close(output[1]);
  std::string text;
  char buffer[256];
  for (ssize_t got; (got = read(output[0], buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(got));
  }
  close(output[0]);
  waitChild(child);
  return text;
}

TEST(ChildProcess, TheChildGetsItsEnvironmentAndStreamsAndNoOtherDescriptorOfTheTest) {
  std::signal(SIGPIPE, SIG_IGN);  // as the process tests ignore it
  const int stray = open("/dev/null", O_RDONLY);
  ASSERT_GE(stray, 3);
  const std::string fd = std::to_string(stray);
  const std::string shown =
      outputOf("echo \"$CHILD_WORD\"; [ -e /proc/$$/fd/0 ] || echo in-closed; [ -e /proc/$$/fd/" +
                   fd + " ] && echo stray-open; grep SigIgn /proc/$$/status",
               {{}, {{"CHILD_WORD", "given"}}, testsupport::kClosedStream});
  close(stray);
  std::signal(SIGPIPE, SIG_DFL);
  const std::size_t mask = shown.find("SigIgn:");
  ASSERT_NE(mask, std::string::npos) << shown;
  EXPECT_EQ(shown.substr(0, mask), "given\nin-closed\n");
  const unsigned long ignored = std::stoul(shown.substr(mask + 7), nullptr, 16);
  EXPECT_EQ(ignored & (1ul << (SIGPIPE - 1)), 0ul) << "SIGPIPE stays ignored in the child";
}

TEST(ChildProcess, TheEndIsTheExitStatusOrTheSignalAsAShellReportsIt) {
  const struct {
    std::vector<std::string> argv;
    bool exited;
    int shellStatus;
  } cases[] = {
      {{"/bin/sh", "-c", "exit 3"}, true, 3},
      {{"/bin/sh", "-c", "kill -TERM $$"}, false, 128 + SIGTERM},
      {{"/nonexistent/program"}, true, 127},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argv.back());
    const testsupport::ChildEnd end = waitChild(startChild({c.argv}));
    EXPECT_EQ(end.exited, c.exited);
    EXPECT_EQ(end.shellStatus(), c.shellStatus);
  }
}

}  // namespace
