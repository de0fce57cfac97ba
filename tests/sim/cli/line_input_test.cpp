// Reading script lines with the length limit.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

#include "LineInput.h"

namespace {

using sim::kMaxLineLength;
using sim::LineInput;

// An endless line (standard input from /dev/zero) must neither be stored whole nor end the
// reading: it is refused once, and the next line is read as usual.
TEST(LineInput, ALineOverTheLimitIsRefusedWholeWithoutBeingHeldAndReadingGoesOn) {
  std::string zeros(3 * kMaxLineLength, '\0');
  std::istringstream in("first\n" + zeros + "\nlast");
  LineInput input(in);
  std::string line;
  ASSERT_EQ(input.next(line), LineInput::Result::Line);
  EXPECT_EQ(line, "first");
  ASSERT_EQ(input.next(line), LineInput::Result::TooLong);
  EXPECT_LT(line.capacity(), kMaxLineLength) << "the refused line is still held";
  ASSERT_EQ(input.next(line), LineInput::Result::Line);
  EXPECT_EQ(line, "last");
  EXPECT_EQ(input.next(line), LineInput::Result::End);
  EXPECT_EQ(input.error(), 0) << "the end of the input taken for a failed read";
}

// The limit itself is a line; a NUL byte is part of it, not its end.
TEST(LineInput, ALineOfExactlyTheLimitAndNulBytesAreKept) {
  std::string longest(kMaxLineLength, 'x');
  longest[5] = '\0';
  std::istringstream in(longest + "\n");
  LineInput input(in);
  std::string line;
  ASSERT_EQ(input.next(line), LineInput::Result::Line);
  EXPECT_EQ(line, longest);
  EXPECT_LE(line.capacity(), kMaxLineLength) << "the line took more room than the limit";
  EXPECT_EQ(input.next(line), LineInput::Result::End);
}

#if !defined(_WIN32)
// A script file is read from its descriptor in blocks: a line may span two of them, and a read
// that fails is told from the end of the file by the system's reason.
TEST(DescriptorBuffer, ALineSpansItsBlocksAndAFailedReadGivesTheSystemsReason) {
  const std::filesystem::path file =
      std::filesystem::path(testing::TempDir()) / ("line_input_" + std::to_string(getpid()));
  const std::string spanning(100000, 'y');
  std::ofstream(file) << "first\n" << spanning << "\nlast";
  struct {
    std::string path;
    std::vector<std::string> lines;
    int error;
  } cases[] = {
      {file.string(), {"first", spanning, "last"}, 0},
      {testing::TempDir(), {}, EISDIR},  // a folder opens, but its read fails
  };
  for (const auto& c : cases) {
    sim::DescriptorBuffer buffer(open(c.path.c_str(), O_RDONLY));
    std::istream in(&buffer);
    LineInput input(in);
    std::string line;
    for (const std::string& wanted : c.lines) {
      ASSERT_EQ(input.next(line), LineInput::Result::Line) << c.path;
      EXPECT_EQ(line, wanted);
    }
    EXPECT_EQ(input.next(line), LineInput::Result::End) << c.path;
    EXPECT_EQ(input.error(), c.error) << c.path;
  }
  std::filesystem::remove(file);
}
#endif

}  // namespace
