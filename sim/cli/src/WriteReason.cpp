#include "WriteReason.h"

#include <cerrno>
#include <cstring>

namespace sim {

ReasonKeepingBuffer::int_type ReasonKeepingBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
#if defined(_WIN32)
  // Passed on as a block of one, not by sputc: below it, the C library's putc under wine writes
  // out its whole buffer at each line end, which would make every console line a write.
  const char byte = traits_type::to_char_type(c);
  const bool put = target_->sputn(&byte, 1) == 1;
  note(!put);
  return put ? c : traits_type::eof();
#else
  const int_type put = target_->sputc(traits_type::to_char_type(c));
  note(traits_type::eq_int_type(put, traits_type::eof()));
  return put;
#endif
}

std::streamsize ReasonKeepingBuffer::xsputn(const char* s, std::streamsize n) {
  const std::streamsize put = target_->sputn(s, n);
  note(put < n);
  return put;
}

int ReasonKeepingBuffer::sync() {
  const int synced = target_->pubsync();
  note(synced != 0);
  return synced;
}

KeepWriteReason::KeepWriteReason(std::ostream& stream)
    : stream_(stream), own_(stream.rdbuf()), keeping_(own_) {
  stream_.rdbuf(&keeping_);
}

KeepWriteReason::~KeepWriteReason() {
  // Giving a stream a buffer clears its state; a failed write must still show at the end.
  const std::ios_base::iostate state = stream_.rdstate();
  stream_.rdbuf(own_);
  stream_.setstate(state);
}

std::string writeFailureReason(const std::ostream& stream) {
  const auto* keeping = dynamic_cast<const ReasonKeepingBuffer*>(stream.rdbuf());
  if (keeping == nullptr || !keeping->failed() || keeping->error() == 0) return {};
  return std::strerror(keeping->error());
}

}  // namespace sim
