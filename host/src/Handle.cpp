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

Handle::Handle(HandleKind kind) noexcept { ref_.kind = kind; }

Handle::Handle(HandleKind kind, Backend* backend, ObjectRef ref) noexcept : backend_(backend) {
  if (ref.id != 0 && ref.kind != kind && backend != nullptr) {
    backend->release(ref);
    ref.id = 0;
  }
  ref_ = {kind, ref.id};
}

Handle::Handle(const Handle& other) noexcept : backend_(other.backend_), ref_(other.ref_) {
  if (*this) backend_->retain(ref_);
}

Handle::Handle(Handle&& other) noexcept : backend_(other.backend_), ref_(other.ref_) {
  other.ref_.id = 0;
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

Handle::~Handle() { drop(); }

void Handle::drop() noexcept {
  if (*this) backend_->release(ref_);
  ref_.id = 0;
}

void Handle::reportEmpty(std::string_view operation) const {
  if (backend_ != nullptr) backend_->emptyReceiver(ref_.kind, operation);
}

Backend::~Backend() = default;
void Backend::emptyReceiver(HandleKind, std::string_view) {}

namespace detail {
ObjectRef arrayGet(Backend& backend, ObjectRef list, int index) {
  return backend.arrayGet(list, index);
}
}  // namespace detail

}  // namespace pluginsdk
