#pragma once

#include <cstddef>
#include <iosfwd>
#include <streambuf>
#include <string>

namespace sim {

// The longest console line a script or standard input may hold, in bytes, its line end not
// counted. A longer line is refused whole.
inline constexpr std::size_t kMaxLineLength = std::size_t{1} << 20;

// Console lines read one at a time from a script file or standard input, never holding more
// than kMaxLineLength bytes of one: what comes after the limit is skipped, not stored, up to
// the next line end. A line's bytes are kept as they are, NUL bytes included.
class LineInput {
 public:
  enum class Result {
    Line,     // `line` holds the next line
    TooLong,  // the next line passed the limit; the next call goes on after its end
    End,      // no more lines: the input ended, or reading failed (see error())
  };

  // Reads from `in`, which must outlive this object.
  explicit LineInput(std::istream& in) : in_(in) {}

  Result next(std::string& line);
  // The system's error number when reading failed; 0 when the input simply ended.
  int error() const { return error_; }

 private:
  std::istream& in_;
  bool skipping_ = false;
  int error_ = 0;
};

#if !defined(_WIN32)
// A script file read straight from its descriptor, which a stop signal can then end a read of
// when the script waits for input (a FIFO, a terminal): see StopEndsReadOf of Platform.h. A
// read that fails throws std::ios_base::failure with errno set, as a file stream's buffer does.
class DescriptorBuffer : public std::streambuf {
 public:
  // Takes `fd`, which it closes.
  explicit DescriptorBuffer(int fd) : fd_(fd) {}
  ~DescriptorBuffer() override;
  DescriptorBuffer(const DescriptorBuffer&) = delete;
  DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;

  int fd() const { return fd_; }

 protected:
  int_type underflow() override;

 private:
  int fd_;
  char buffer_[1 << 16];
};
#endif

}  // namespace sim
