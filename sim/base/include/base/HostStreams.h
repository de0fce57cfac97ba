#pragma once

#include <cstddef>
#include <cstdio>
#include <streambuf>

namespace sim {

// A stream buffer that writes to a descriptor with the system's own write: the host's console
// and messages on the descriptors keepStandardStreams kept (Platform.h), so that no plug-in can
// redirect them through C's stdout or stderr. Written in blocks of its buffer's size, or also
// at each line end (a terminal), and whenever it is flushed. A write that fails drops what was
// buffered and reports the failure to the stream with errno set, as the C library's does.
class DescriptorOutputBuffer : public std::streambuf {
 public:
  enum class Mode { Blocks, Lines };
  // `before`, when given, is a C stream flushed before each flush of this buffer.
  DescriptorOutputBuffer(int fd, Mode mode, std::FILE* before = nullptr);
  ~DescriptorOutputBuffer() override { sync(); }
  DescriptorOutputBuffer(const DescriptorOutputBuffer&) = delete;
  DescriptorOutputBuffer& operator=(const DescriptorOutputBuffer&) = delete;

  // Forgets what is buffered, unwritten: in a process forked from the host, whose console it is
  // not. Touches nothing but the buffer's pointers.
  void discard() { setp(buffer_, buffer_ + sizeof buffer_); }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  // Writes out what is buffered; false when a write failed.
  bool drain();
  // Where `before` holds text (the plug-in printed through C's stdout since this buffer last
  // wrote), writes out this buffer, then it: their lines stay in the order they were printed.
  // Costs no system call when the plug-in printed nothing (glibc; elsewhere `before` is only
  // flushed with this buffer).
  void keepOrder();

  int fd_;
  Mode mode_;
  std::FILE* before_;
  char buffer_[1 << 13];
};

// From this call on, std::cout writes to hostOutput() and std::cerr to hostError() (Platform.h)
// through buffers that live as long as the process, so that the console's last block is still
// written when the program's end flushes std::cout. Standard output is written in blocks, or
// line by line when it is a terminal. A process forked from the host starts with both buffers
// empty: what they held is the host's to write. Called once, in main, after keepStandardStreams.
void writeToHostStreams();

}  // namespace sim
