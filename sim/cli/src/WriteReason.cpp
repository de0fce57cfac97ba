#include "WriteReason.h"

#include <cerrno>
#include <cstring>

namespace sim {

ReasonKeepingBuffer::int_type ReasonKeepingBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const int_type put = target_->sputc(traits_type::to_char_type(c));
  note(traits_type::eq_int_type(put, traits_type::eof()));
  return put;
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
