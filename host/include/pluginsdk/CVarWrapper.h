#pragma once

#include <concepts>
#include <functional>
#include <string>
#include <utility>

#include "pluginsdk/Handle.h"

// A console variable. Copyable; each copy is one more reference the host sees.
class PLUGINSDK_API CVarWrapper : public pluginsdk::Handle {
 public:
  static constexpr pluginsdk::HandleKind handleKind = pluginsdk::HandleKind::CVar;

  CVarWrapper() noexcept : Handle(handleKind) {}
  // For host programs: adopts the reference the backend counted for `ref`.
  CVarWrapper(pluginsdk::Backend* backend, pluginsdk::ObjectRef ref) noexcept
      : Handle(handleKind, backend, ref) {}

  // Called by the host after every change of the value, setValue included, with the old value
  // as text and a handle to this variable. The callback is the host's until it is removed.
  void addOnValueChanged(std::function<void(std::string, CVarWrapper)> callback) {
    if (live(pluginsdk::op::CVarWrapper::addOnValueChanged))
      backend()->addOnValueChanged(ref(), std::move(callback));
  }

  bool getBoolValue() const {
    return live(pluginsdk::op::CVarWrapper::getBoolValue) && backend()->getBoolValue(ref());
  }
  std::string getStringValue() const {
    return live(pluginsdk::op::CVarWrapper::getStringValue) ? backend()->getStringValue(ref())
                                                            : std::string();
  }
  // The host clamps a number to the variable's bounds and converts it to the variable's text.
  void setValue(int value) {
    if (live(pluginsdk::op::CVarWrapper::setValue)) backend()->setValue(ref(), value);
  }
  void setValue(std::string value) {
    if (live(pluginsdk::op::CVarWrapper::setValue)) backend()->setValue(ref(), value);
  }
  // A float or double would otherwise convert to the int overload and lose its fraction
  // (3.5 would set 3): it does not compile. Pass the value as text to set a fraction.
  template <std::floating_point Number>
  void setValue(Number value) = delete;
};
