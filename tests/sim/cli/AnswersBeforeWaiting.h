// The body of the test that a program driving scorewarp-sim line by line gets each answer before
// the host waits for the next line, shared by the POSIX and the Windows process tests, whose
// children have the same interface: write, endInput, waitForOutput, waitForError and status.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace answers {

// Drives `child`, a host that reads its lines from this test, with lines ending in `lineEnd`:
// each answer must be out while the host waits for more input, a failed line's error on
// standard error as well, and the run ends with status 1 (a line failed).
template <class Child>
void expectEachAnswerBeforeTheHostWaits(Child& child, std::string_view lineEnd) {
  const std::string end(lineEnd);
  ASSERT_TRUE(child.write("echo hi" + end));
  ASSERT_TRUE(child.waitForOutput("sim: hi\n")) << "no answer while the host waits:\n" << child.out;
  // Lines ending in half a line: the host waits in the middle of it, the answers to the whole
  // lines before it already out.
  ASSERT_TRUE(child.write("no_such_command" + end + "echo two" + end + "echo thr"));
  ASSERT_TRUE(child.waitForError("no_such_command")) << child.err;
  ASSERT_TRUE(child.waitForOutput("sim: two\n")) << child.out;
  ASSERT_TRUE(child.write("ee" + end));
  ASSERT_TRUE(child.waitForOutput("sim: three\n")) << child.out;
  child.endInput();
  EXPECT_EQ(static_cast<int>(child.status()), 1) << child.err;
}

}  // namespace answers
