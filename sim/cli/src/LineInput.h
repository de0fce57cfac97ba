#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <streambuf>
#include <string>
#include <utility>

namespace sim {

// The longest console line a script or standard input may hold, in bytes, its line end not
// counted. A longer line is refused whole.
inline constexpr std::size_t kMaxLineLength = std::size_t{1} << 20;

// Called before a read of input that would wait: whoever drives the host then sees the answers
// to the lines it sent before the host blocks on the next one.
using BeforeWait = std::function<void()>;

class DescriptorBuffer;

// Console lines read one at a time from a script file or standard input, never holding more
// than kMaxLineLength bytes of one: what comes after the limit is skipped, not stored, up to
// the next line end. A line's bytes are kept as they are, NUL bytes included; on Windows a "\r"
// just before the "\n" is part of the line end, as its scripts end lines with both.
//
// `beforeWait` runs before each read that would wait for more input, and only then: a read
// would wait when the stream's buffer is empty and the stream cannot promise more at once
// (std::streambuf::in_avail() answers 0). A DescriptorBuffer asks the system at each refill,
// at no cost per byte; any other stream is asked before each byte, and one that cannot tell
// is taken to wait.
class LineInput {
 public:
  enum class Result {
    Line,     // `line` holds the next line
    TooLong,  // the next line passed the limit; the next call goes on after its end
    End,      // no more lines: the input ended, or reading failed (see error())
  };

  // Reads from `in`, which must outlive this object.
  explicit LineInput(std::istream& in, BeforeWait beforeWait = {});
  ~LineInput();
  LineInput(const LineInput&) = delete;
  LineInput& operator=(const LineInput&) = delete;

  Result next(std::string& line);
  // The system's error number when reading failed; 0 when the input simply ended.
  int error() const { return error_; }

 private:
  // The next byte of `buffer`, after `beforeWait_` when reading it would wait. Inline: it
  // runs for every byte of every line.
  int nextByte(std::streambuf& buffer) {
    if (beforeWait_) [[unlikely]] {
      askBeforeWait(buffer);
    }
    return buffer.sbumpc();
  }
  void askBeforeWait(std::streambuf& buffer);

  std::istream& in_;
  BeforeWait beforeWait_;                   // empty when the buffer runs it itself
  DescriptorBuffer* descriptor_ = nullptr;  // the buffer that runs it, until this reader ends
  bool skipping_ = false;
  int error_ = 0;
};

// A script file, or standard input, read straight from its descriptor, its bytes as they are
// (Windows does not translate line ends in it: LineInput does). On POSIX a stop signal can then end
// a read of it when the script waits for input (a FIFO, a terminal): see StopEndsReadOf of
// Platform.h. A read that fails throws std::ios_base::failure with errno set, as a file stream's
// buffer does. in_avail() tells, without waiting, whether a read would wait: 0 when it would, -1
// when it would end at once (the end of the input, an error).
class DescriptorBuffer : public std::streambuf {
 public:
  enum class Ownership { Owned, Borrowed };
  // Reads `fd`, which it closes unless borrowed (standard input stays open for others).
  explicit DescriptorBuffer(int fd, Ownership ownership = Ownership::Owned);
  ~DescriptorBuffer() override;
  DescriptorBuffer(const DescriptorBuffer&) = delete;
  DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;

  int fd() const { return fd_; }
  // Runs `beforeWait` before each refill that would wait (none: empty).
  void setBeforeWait(BeforeWait beforeWait) { beforeWait_ = std::move(beforeWait); }

 protected:
  int_type underflow() override;
  std::streamsize showmanyc() override;

 private:
  int fd_;
  bool owned_;
  BeforeWait beforeWait_;
  char buffer_[1 << 16];
};

}  // namespace sim
