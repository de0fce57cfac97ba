#pragma once

#include "pluginsdk/ActorWrapper.h"
#include "pluginsdk/Handle.h"

// A list of host objects, as the host holds it at the moment it was asked for.
template <class T>
class ArrayWrapper : public pluginsdk::Handle {
 public:
  static constexpr pluginsdk::HandleKind handleKind = pluginsdk::listKindOf(T::handleKind);

  ArrayWrapper() noexcept : Handle(handleKind) {}
  ArrayWrapper(pluginsdk::Backend* backend, pluginsdk::ObjectRef ref) noexcept
      : Handle(handleKind, backend, ref) {}

  // Entry `index`; an empty handle when the index is out of range.
  T Get(int index) const {
    if (!live(pluginsdk::op::ArrayWrapper::Get)) return T();
    return T(backend(), backend()->arrayGet(ref(), index));
  }
};
