#pragma once

#include <cerrno>
#include <ostream>
#include <streambuf>
#include <string>

namespace sim {

// A standard stream's buffer that notes why its first write failed: the buffer below it only
// tells that one did. Everything passes on unchanged, and at once, to the buffer it stands in
// front of (the host's own, HostStreams.h), which does the buffering.
class ReasonKeepingBuffer : public std::streambuf {
 public:
  explicit ReasonKeepingBuffer(std::streambuf* target) : target_(target) {}

  // True once a write failed; error() is then the system's error number, 0 when it gave none.
  bool failed() const { return failed_; }
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  // The first write that fails does so in a system call, which sets errno: a stream below
  // that had failed before would have failed here first.
  void note(bool failed) {
    if (failed && !failed_) {
      failed_ = true;
      error_ = errno;
    }
  }

  std::streambuf* target_;
  bool failed_ = false;
  int error_ = 0;
};

// While one lives, `stream` writes through a ReasonKeepingBuffer; then it gets its own buffer
// back, before the program's end flushes it.
class KeepWriteReason {
 public:
  explicit KeepWriteReason(std::ostream& stream);
  ~KeepWriteReason();
  KeepWriteReason(const KeepWriteReason&) = delete;
  KeepWriteReason& operator=(const KeepWriteReason&) = delete;

 private:
  std::ostream& stream_;
  std::streambuf* own_;
  ReasonKeepingBuffer keeping_;
};

// Why a write to `stream` failed, as the system says it ("No space left on device"): empty
// when it does not write through a ReasonKeepingBuffer, none failed, or the system gave none.
std::string writeFailureReason(const std::ostream& stream);

}  // namespace sim
