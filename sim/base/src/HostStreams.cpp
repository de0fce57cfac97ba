#include "base/HostStreams.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "base/Platform.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <pthread.h>
#include <unistd.h>
#endif
#if defined(__GLIBC__)
#include <stdio_ext.h>
#endif

namespace sim {

namespace {

DescriptorOutputBuffer* outputBuffer = nullptr;
DescriptorOutputBuffer* errorBuffer = nullptr;

#if !defined(_WIN32)
// In a child forked from the host: what the console had buffered is the host's alone.
extern "C" void scorewarpDiscardHostStreams() {
  if (outputBuffer != nullptr) outputBuffer->discard();
  if (errorBuffer != nullptr) errorBuffer->discard();
}
#endif

bool isTerminal(int fd) {
#if defined(_WIN32)
  return _isatty(fd) != 0;
#else
  return isatty(fd) != 0;
#endif
}

}  // namespace

DescriptorOutputBuffer::DescriptorOutputBuffer(int fd, Mode mode, std::FILE* before)
    : fd_(fd), mode_(mode), before_(before) {
  setp(buffer_, buffer_ + sizeof buffer_);
}

bool DescriptorOutputBuffer::drain() {
  const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
  setp(buffer_, buffer_ + sizeof buffer_);
  return writeAll(fd_, {buffer_, size});
}

void DescriptorOutputBuffer::keepOrder() {
#if defined(__GLIBC__)
  if (before_ != nullptr && __fpending(before_) > 0) {
    drain();
    std::fflush(before_);
  }
#endif
}

DescriptorOutputBuffer::int_type DescriptorOutputBuffer::overflow(int_type c) {
  keepOrder();
  if (!drain()) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  if (mode_ == Mode::Lines && traits_type::to_char_type(c) == '\n' && !drain()) {
    return traits_type::eof();
  }
  return c;
}

std::streamsize DescriptorOutputBuffer::xsputn(const char* s, std::streamsize n) {
  keepOrder();
  const auto size = static_cast<std::size_t>(n);
  const auto room = static_cast<std::size_t>(epptr() - pptr());
  const bool lineEnd = mode_ == Mode::Lines && std::memchr(s, '\n', size) != nullptr;
  if (size <= room) {
    std::memcpy(pptr(), s, size);
    pbump(static_cast<int>(n));
    if (lineEnd && !drain()) return 0;
    return n;
  }
  // Too long for what is left: what is buffered goes first, then the text itself at once.
  if (!drain() || !writeAll(fd_, {s, size})) return 0;
  return n;
}

int DescriptorOutputBuffer::sync() {
  if (before_ != nullptr) std::fflush(before_);
  return drain() ? 0 : -1;
}

void writeToHostStreams() {
  const int output = hostOutput();
  const auto outputMode = isTerminal(output) ? DescriptorOutputBuffer::Mode::Lines
                                             : DescriptorOutputBuffer::Mode::Blocks;
  // Never destroyed: std::cout and std::cerr may be written, and are flushed, until the
  // process ends.
  // What the plug-in printed through C's stdout before a flush of the console, to wherever it
  // goes, is not held back behind it.
  if (outputBuffer != nullptr) return;
  outputBuffer = new DescriptorOutputBuffer(output, outputMode, stdout);
  errorBuffer = new DescriptorOutputBuffer(hostError(), DescriptorOutputBuffer::Mode::Lines);
#if !defined(_WIN32)
  pthread_atfork(nullptr, nullptr, scorewarpDiscardHostStreams);
#endif
  std::cout.rdbuf(outputBuffer);
  std::cerr.rdbuf(errorBuffer);
}

}  // namespace sim
