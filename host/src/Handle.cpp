#include "pluginsdk/Handle.h"

#include "pluginsdk/ArrayWrapper.h"
#include "pluginsdk/Backend.h"

namespace pluginsdk {

std::string_view kindName(HandleKind kind) {
  switch (kind) {
    case HandleKind::CVar:
      return "CVarWrapper";
    case HandleKind::Server:
      return "ServerWrapper";
    case HandleKind::Car:
      return "CarWrapper";
    case HandleKind::Ball:
      return "BallWrapper";
    case HandleKind::Goal:
      return "GoalWrapper";
    case HandleKind::CarList:
      return "ArrayWrapper<CarWrapper>";
    case HandleKind::BallList:
      return "ArrayWrapper<BallWrapper>";
    case HandleKind::GoalList:
      return "ArrayWrapper<GoalWrapper>";
  }
  return "Handle";
}

Handle::Handle(const Handle& other) noexcept : backend_(other.backend_), ref_(other.ref_) {
  if (*this) backend_->retain(ref_);
}

Handle& Handle::operator=(const Handle& other) noexcept {
  if (this != &other) {
    if (other) other.backend_->retain(other.ref_);
    drop();
    backend_ = other.backend_;
    ref_ = other.ref_;
  }
  return *this;
}

Handle& Handle::operator=(Handle&& other) noexcept {
  if (this != &other) {
    drop();
    backend_ = other.backend_;
    ref_ = other.ref_;
    other.ref_.id = 0;
  }
  return *this;
}

void Handle::drop() noexcept {
  if (*this) backend_->release(ref_);
  ref_.id = 0;
}

Backend::~Backend() = default;
void Backend::emptyReceiver(HandleKind, std::string_view) {}
bool Backend::isGone(ObjectRef) { return false; }

}  // namespace pluginsdk
