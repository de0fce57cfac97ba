// Reading script lines with the length limit.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#if defined(_WIN32)
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

#include "LineInput.h"

namespace {

using sim::kMaxLineLength;
using sim::LineInput;

// The descriptors the tests read, made and written the same way on every platform.
#if defined(_WIN32)
bool makePipe(int ends[2]) { return _pipe(ends, 1 << 16, _O_BINARY) == 0; }
bool writeAll(int fd, const std::string& text) {
  return _write(fd, text.data(), static_cast<unsigned>(text.size())) ==
         static_cast<int>(text.size());
}
void closeDescriptor(int fd) { _close(fd); }
int openFile(const std::string& path, int flags) { return _open(path.c_str(), flags | _O_BINARY); }
int processId() { return _getpid(); }
#else
bool makePipe(int ends[2]) { return pipe(ends) == 0; }
bool writeAll(int fd, const std::string& text) {
  return write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}
void closeDescriptor(int fd) { close(fd); }
int openFile(const std::string& path, int flags) { return open(path.c_str(), flags); }
int processId() { return getpid(); }
#endif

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

// Input that arrives in pieces, as from a pipe: each piece is either there already when the
// one before it is used up, or comes only after a wait. What the reader does is logged in
// order: "wait" where it tells the input would wait, "read" at each refill.
class PiecesBuffer : public std::streambuf {
 public:
  struct Piece {
    std::string text;
    bool waited = false;  // comes only after a wait
  };
  PiecesBuffer(std::vector<Piece> pieces, std::vector<std::string>& log)
      : pieces_(std::move(pieces)), log_(log) {}

 protected:
  std::streamsize showmanyc() override {
    if (next_ == pieces_.size()) return -1;
    return pieces_[next_].waited ? 0 : 1;
  }
  int_type underflow() override {
    if (next_ == pieces_.size()) return traits_type::eof();
    log_.push_back("read");
    std::string& text = pieces_[next_++].text;
    setg(text.data(), text.data(), text.data() + text.size());
    return traits_type::to_int_type(text[0]);
  }

 private:
  std::vector<Piece> pieces_;
  std::size_t next_ = 0;
  std::vector<std::string>& log_;
};

// The console is flushed when the reader is about to wait for input, and then only: not per
// line while lines keep coming, and also in the middle of a line whose rest has not come.
TEST(LineInput, TellsWhoeverWaitsForAnswersBeforeAReadWouldWaitAndOnlyThen) {
  std::vector<std::string> log;
  PiecesBuffer buffer({{"one\ntwo\nthr", true},
                       {"ee\nfour\n", false},
                       {"fi", true},
                       {"ve\n", true},
                       {"six\n", false}},
                      log);
  std::istream in(&buffer);
  LineInput input(in, [&log] { log.push_back("wait"); });
  std::string line;
  for (const char* wanted : {"one", "two", "three", "four", "five", "six"}) {
    ASSERT_EQ(input.next(line), LineInput::Result::Line);
    EXPECT_EQ(line, wanted);
    log.push_back(line);
  }
  EXPECT_EQ(input.next(line), LineInput::Result::End);
  const std::vector<std::string> expected = {"wait",  "read", "one",  "two",  "read",
                                             "three", "four", "wait", "read", "wait",
                                             "read",  "five", "read", "six"};
  EXPECT_EQ(log, expected);
}

// A descriptor read by lines runs the callback before a refill that would wait, and only then:
// here a pipe the callback itself feeds, a piece at a time, then closes.
TEST(DescriptorBuffer, RunsBeforeWaitWhenThePipeHoldsNothingYetAndOnlyThen) {
  int ends[2];
  ASSERT_TRUE(makePipe(ends));
  ASSERT_TRUE(writeAll(ends[1], "one\ntwo\nth"));
  std::vector<std::string> log;
  sim::DescriptorBuffer buffer(ends[0]);
  std::istream in(&buffer);
  LineInput input(in, [&log, &ends] {
    log.push_back("wait");
    if (ends[1] < 0) return;
    if (log.size() == 3) {
      ASSERT_TRUE(writeAll(ends[1], "ree\n"));
    } else {
      closeDescriptor(ends[1]);
      ends[1] = -1;
    }
  });
  std::string line;
  while (input.next(line) == LineInput::Result::Line) log.push_back(line);
  const std::vector<std::string> expected = {"one", "two", "wait", "three", "wait"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(input.error(), 0);
  EXPECT_EQ(buffer.in_avail(), -1) << "a pipe whose writer has gone does not wait";
}

// A script file is read from its descriptor in blocks: a line may span two of them, and a read
// that fails is told from the end of the file by the system's reason.
TEST(DescriptorBuffer, ALineSpansItsBlocksAndAFailedReadGivesTheSystemsReason) {
  const std::filesystem::path file =
      std::filesystem::path(testing::TempDir()) / ("line_input_" + std::to_string(processId()));
  const std::string spanning(100000, 'y');
  std::ofstream(file, std::ios::binary) << "first\n" << spanning << "\nlast";
  struct {
    std::string path;
    int flags;
    std::vector<std::string> lines;
    int error;
  } cases[] = {
    {file.string(), O_RDONLY, {"first", spanning, "last"}, 0},
    {file.string(), O_WRONLY, {}, EBADF},  // opened, but not to be read
#if !defined(_WIN32)
    {testing::TempDir(), O_RDONLY, {}, EISDIR},  // a folder opens, but its read fails
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    sim::DescriptorBuffer buffer(openFile(c.path, c.flags));
    std::istream in(&buffer);
    LineInput input(in);
    std::string line;
    for (const std::string& wanted : c.lines) {
      ASSERT_EQ(input.next(line), LineInput::Result::Line);
      EXPECT_EQ(line, wanted);
    }
    EXPECT_EQ(input.next(line), LineInput::Result::End);
    EXPECT_EQ(input.error(), c.error);
  }
  std::filesystem::remove(file);
}

// Lines end at "\n" wherever the bytes come from; on Windows a "\r" before it is the rest of
// the line end, as Windows scripts are written, and stays part of the line elsewhere. A lone
// "\r" is a byte of the line everywhere.
TEST(DescriptorBuffer, ALineEndsAtItsLineFeedWithTheCarriageReturnOfWindowsScriptsOnWindows) {
  int ends[2];
  ASSERT_TRUE(makePipe(ends));
  ASSERT_TRUE(writeAll(ends[1], "one\r\ntw\ro\n\r\nlast\r\n"));
  closeDescriptor(ends[1]);
  sim::DescriptorBuffer buffer(ends[0]);
  std::istream in(&buffer);
  LineInput input(in);
#if defined(_WIN32)
  const std::vector<std::string> expected = {"one", "tw\ro", "", "last"};
#else
  const std::vector<std::string> expected = {"one\r", "tw\ro", "\r", "last\r"};
#endif
  std::vector<std::string> lines;
  std::string line;
  while (input.next(line) == LineInput::Result::Line) lines.push_back(line);
  EXPECT_EQ(lines, expected);
}

}  // namespace
