// Reading script lines with the length limit.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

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

}  // namespace
