#include "LineInput.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ios>
#include <iostream>
#include <istream>
#include <string>
#include <system_error>

#if !defined(_WIN32)
#include <poll.h>
#include <unistd.h>
#endif

namespace sim {

namespace {

using Traits = std::char_traits<char>;

// True when the last read of `in` failed rather than reached the end. A file stream reports a
// failed read by throwing from its buffer, which the caller catches; standard input, kept in
// step with C's stdin, reports it on stdin.
bool failedStandardInput(const std::istream& in) {
  return in.rdbuf() == std::cin.rdbuf() && std::ferror(stdin) != 0;
}

}  // namespace

LineInput::LineInput(std::istream& in, BeforeWait beforeWait) : in_(in) {
#if !defined(_WIN32)
  descriptor_ = dynamic_cast<DescriptorBuffer*>(in.rdbuf());
  if (descriptor_ != nullptr) {
    descriptor_->setBeforeWait(std::move(beforeWait));
    return;
  }
#endif
  beforeWait_ = std::move(beforeWait);
}

LineInput::~LineInput() {
#if !defined(_WIN32)
  if (descriptor_ != nullptr) descriptor_->setBeforeWait({});
#endif
}

void LineInput::askBeforeWait(std::streambuf& buffer) {
  if (buffer.in_avail() == 0) beforeWait_();
}

LineInput::Result LineInput::next(std::string& line) {
  line.clear();
  if (error_ != 0) return Result::End;
  std::streambuf& buffer = *in_.rdbuf();
  try {
    errno = 0;
    Traits::int_type c = Traits::eof();
    while (skipping_ && !Traits::eq_int_type(c = nextByte(buffer), Traits::eof())) {
      if (Traits::to_char_type(c) == '\n') skipping_ = false;
    }
    if (!skipping_) {
      bool read = false;
      while (!Traits::eq_int_type(c = nextByte(buffer), Traits::eof())) {
        read = true;
        const char byte = Traits::to_char_type(c);
        if (byte == '\n') return Result::Line;
        if (line.size() == kMaxLineLength) {
          std::string().swap(line);
          skipping_ = true;
          return Result::TooLong;
        }
        // Grown by hand so that the line never takes more room than the limit.
        if (line.size() == line.capacity()) {
          line.reserve(std::min(std::max<std::size_t>(2 * line.capacity(), 64), kMaxLineLength));
        }
        line.push_back(byte);
      }
      if (read && !failedStandardInput(in_)) return Result::Line;
    }
    if (failedStandardInput(in_)) error_ = errno != 0 ? errno : EIO;
  } catch (const std::ios_base::failure&) {
    error_ = errno != 0 ? errno : EIO;
  }
  return Result::End;
}

#if !defined(_WIN32)
DescriptorBuffer::~DescriptorBuffer() {
  if (owned_) close(fd_);
}

DescriptorBuffer::int_type DescriptorBuffer::underflow() {
  if (beforeWait_ && showmanyc() == 0) beforeWait_();
  for (;;) {
    const ssize_t got = read(fd_, buffer_, sizeof buffer_);
    if (got > 0) {
      setg(buffer_, buffer_, buffer_ + got);
      return traits_type::to_int_type(buffer_[0]);
    }
    if (got == 0) return traits_type::eof();
    if (errno == EINTR) continue;
    const int error = errno;
    std::ios_base::failure failure("cannot read", std::error_code(error, std::generic_category()));
    errno = error;
    throw failure;
  }
}

std::streamsize DescriptorBuffer::showmanyc() {
  pollfd ready{fd_, POLLIN, 0};
  if (poll(&ready, 1, 0) <= 0) return 0;
  if ((ready.revents & POLLIN) != 0) return 1;
  return -1;  // a hang-up with nothing left, or an error: the read ends at once
}
#endif

}  // namespace sim
