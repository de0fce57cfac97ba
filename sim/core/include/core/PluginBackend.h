#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "pluginsdk/ForwardingBackend.h"

namespace sim {

// The backend that the handles, console and game objects of one load of the plug-in point at.
// While the plug-in is loaded it forwards every call to the host's backend (or the trace in
// front of it). At unload it is detached: from then on it answers every call as an empty
// handle would (nothing done, empty or zero values) and counts down the references the
// plug-in still holds, so that whatever the plug-in keeps past its unload (a library that stays
// in memory, a handle in a global destroyed at exit) finds it valid.
//
// Lifetime: owned by shared pointers, the simulator's for the load and one inside each console
// or game object it hands the plug-in; once detached with references held, it also owns itself
// until the last of them is released.
class PluginBackend final : public pluginsdk::ForwardingBackend,
                            public std::enable_shared_from_this<PluginBackend> {
 public:
  // Forwards to `target`, which must outlive the load.
  explicit PluginBackend(pluginsdk::Backend& target) : ForwardingBackend(&target) {}

  // Called by the simulator once the plug-in is unloaded and its library closed: stops
  // forwarding and takes over `references` (handle id -> references still held), which the
  // host's backend no longer counts.
  void detach(std::map<std::uint64_t, int> references);
  bool detached() const { return target() == nullptr; }
  // While attached: forwards from now on to `target`, which must answer for the same host
  // (a layer the host puts in front of its backend, as the benchmarks' allocation counting).
  void retarget(pluginsdk::Backend& target) {
    if (!detached()) setTarget(&target);
  }

  // Forwarded while attached; once detached, counted in the references taken over.
  void retain(pluginsdk::ObjectRef ref) override;
  void release(pluginsdk::ObjectRef ref) override;

 private:
  std::map<std::uint64_t, int> references_;
  std::shared_ptr<PluginBackend> self_;
};

}  // namespace sim
