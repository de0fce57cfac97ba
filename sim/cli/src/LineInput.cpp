#include "LineInput.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ios>
#include <iostream>
#include <istream>
#include <string>
#include <system_error>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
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

// What the system is asked about a descriptor: whether a read would wait, and the read itself.
#if defined(_WIN32)
// Windows reads the descriptor's bytes as they are: a text-mode read would hold back a byte of
// a pipe to see whether a line end follows, where asking the pipe cannot see it. A console
// keeps its text mode, as the prompt reads it through std::cin; a descriptor with no handle
// behind it is left alone.
void readAsItIs(int fd) {
  const DWORD type = GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
  if (type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE) _setmode(fd, _O_BINARY);
}

// Scripts written on Windows end their lines with "\r\n": the "\r" is not part of the line.
constexpr bool kCarriageReturnEndsLines = true;

// 1 when a read of `fd` would not wait, 0 when it would, -1 when it would end at once. A file
// never waits; a pipe is asked what it holds; a console, or anything else, is taken to wait.
std::streamsize readWouldNotWait(int fd) {
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  switch (GetFileType(handle)) {
    case FILE_TYPE_DISK:
      return 1;
    case FILE_TYPE_PIPE: {
      DWORD available = 0;
      if (PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr) == 0) {
        return GetLastError() == ERROR_BROKEN_PIPE ? -1 : 0;
      }
      return available > 0 ? 1 : 0;
    }
    default:
      return 0;
  }
}

long long readSome(int fd, char* buffer, unsigned size) { return _read(fd, buffer, size); }
#else
void readAsItIs(int) {}

constexpr bool kCarriageReturnEndsLines = false;

std::streamsize readWouldNotWait(int fd) {
  pollfd ready{fd, POLLIN, 0};
  if (poll(&ready, 1, 0) <= 0) return 0;
  if ((ready.revents & POLLIN) != 0) return 1;
  return -1;  // a hang-up with nothing left, or an error: the read ends at once
}

long long readSome(int fd, char* buffer, unsigned size) { return read(fd, buffer, size); }
#endif

}  // namespace

LineInput::LineInput(std::istream& in, BeforeWait beforeWait) : in_(in) {
  descriptor_ = dynamic_cast<DescriptorBuffer*>(in.rdbuf());
  if (descriptor_ != nullptr) {
    descriptor_->setBeforeWait(std::move(beforeWait));
    return;
  }
  beforeWait_ = std::move(beforeWait);
}

LineInput::~LineInput() {
  if (descriptor_ != nullptr) descriptor_->setBeforeWait({});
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
        if (byte == '\n') {
          if (kCarriageReturnEndsLines && !line.empty() && line.back() == '\r') line.pop_back();
          return Result::Line;
        }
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

DescriptorBuffer::DescriptorBuffer(int fd, Ownership ownership)
    : fd_(fd), owned_(ownership == Ownership::Owned) {
  readAsItIs(fd_);
}

DescriptorBuffer::~DescriptorBuffer() {
  if (owned_) close(fd_);
}

DescriptorBuffer::int_type DescriptorBuffer::underflow() {
  if (beforeWait_ && showmanyc() == 0) beforeWait_();
  for (;;) {
    const long long got = readSome(fd_, buffer_, sizeof buffer_);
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

std::streamsize DescriptorBuffer::showmanyc() { return readWouldNotWait(fd_); }

}  // namespace sim
