#pragma once

#include <string_view>

#include "pluginsdk/Backend.h"
#include "pluginsdk/ObjectRef.h"
#include "pluginsdk/Operations.h"
#include "pluginsdk/api.h"

namespace pluginsdk {

// Base of every wrapper handle: which backend, which object.
//
// A non-empty handle holds one reference on its object. Copying it takes another reference
// (Backend::retain) and destroying it gives its reference back (Backend::release), so the host
// sees every release in order. Moving transfers the reference and leaves the source empty.
// An empty handle tests false; every operation on it does nothing and returns an empty or zero
// value, after telling the backend (Backend::emptyReceiver) so that a trace can show the call.
class PLUGINSDK_API Handle {
 public:
  Handle(const Handle& other) noexcept : backend_(other.backend_), ref_(other.ref_) {
    if (*this) backend_->retain(ref_);
  }
  Handle(Handle&& other) noexcept : backend_(other.backend_), ref_(other.ref_) {
    other.ref_.id = 0;
  }
  Handle& operator=(const Handle& other) noexcept {
    if (this != &other) {
      if (other) other.backend_->retain(other.ref_);
      drop();
      backend_ = other.backend_;
      ref_ = other.ref_;
    }
    return *this;
  }
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      drop();
      backend_ = other.backend_;
      ref_ = other.ref_;
      other.ref_.id = 0;
    }
    return *this;
  }
  // Inline, as is every member: a plug-in makes and drops handles on every call, and calls
  // nothing of libpluginsdk.
  ~Handle() { drop(); }

  explicit operator bool() const noexcept { return backend_ != nullptr && ref_.id != 0; }

  // For host programs: the backend that answers for this handle (null when default-made) and the
  // object it refers to.
  Backend* backend() const noexcept { return backend_; }
  const ObjectRef& ref() const noexcept { return ref_; }

 protected:
  // An empty handle of the given kind, bound to no backend.
  explicit Handle(HandleKind kind) noexcept : ref_{kind, 0} {}
  // Adopts the one reference the backend counted for `ref` when it handed the object out. A ref
  // of another kind than `kind` is given back at once and the handle is empty.
  Handle(HandleKind kind, Backend* backend, ObjectRef ref) noexcept
      : backend_(backend), ref_{kind, ref.id} {
    if (ref.id != 0 && ref.kind != kind && backend != nullptr) refuse(ref);
  }

  // True when an operation may go to the backend; otherwise reports `operation` as a call on an
  // empty handle and returns false. Inline: every SDK operation asks it first.
  // Takes the operation from Operations.h, so that the name reported is the one a trace writes.
  bool live(const Operation& operation) const {
    if (*this) return true;
    reportEmpty(operation.name);
    return false;
  }

 private:
  // Tells the backend, if any, that `operation` met an empty handle.
  void reportEmpty(std::string_view operation) const {
    if (backend_ != nullptr) backend_->emptyReceiver(ref_.kind, operation);
  }
  void drop() noexcept {
    if (*this) backend_->release(ref_);
    ref_.id = 0;
  }
  // Gives back `ref`, a ref of the wrong kind, and leaves the handle empty.
  void refuse(ObjectRef ref) noexcept {
    backend_->release(ref);
    ref_.id = 0;
  }

  Backend* backend_ = nullptr;
  ObjectRef ref_;
};

}  // namespace pluginsdk
