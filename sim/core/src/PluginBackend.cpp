#include "core/PluginBackend.h"

#include <utility>

namespace sim {

using pluginsdk::ObjectRef;

void PluginBackend::detach(std::map<std::uint64_t, int> references) {
  setTarget(nullptr);
  references_ = std::move(references);
  if (!references_.empty()) self_ = shared_from_this();
}

void PluginBackend::retain(ObjectRef ref) {
  if (target() != nullptr) {
    ForwardingBackend::retain(ref);
  } else if (auto found = references_.find(ref.id); found != references_.end()) {
    ++found->second;
  }
}

void PluginBackend::release(ObjectRef ref) {
  if (target() != nullptr) {
    ForwardingBackend::release(ref);
    return;
  }
  auto found = references_.find(ref.id);
  if (found == references_.end() || --found->second > 0) return;
  references_.erase(found);
  if (!references_.empty()) return;
  // The last reference is gone: so is this object, when no one else owns it, at the end of this
  // call.
  std::shared_ptr<PluginBackend> last = std::move(self_);
}

}  // namespace sim
