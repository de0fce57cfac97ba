#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "pluginsdk/ForwardingBackend.h"

namespace sim {

// The backend that the handles, console and game objects of one load of the plug-in point at.
// While the plug-in is loaded it forwards every call to the host's backend (or the trace in
// front of it). At unload it is detached: from then on it answers every call as an empty
// handle would (nothing done, empty or zero values) and counts down the references the
// plug-in still holds, so that whatever the plug-in keeps past its unload (a library that stays
// in memory, a handle in a global destroyed at exit) finds it valid.
//
// The host's thread is the one that made it: the host calls the plug-in there and takes its
// calls there only. A call from any other thread (one the plug-in started) is refused: it does
// nothing and gets the empty answer, and is noted, to be reported on the host's thread
// (takeRefusals). A handle copied or destroyed on another thread is not refused (a handle moved
// into a thread is destroyed there): its retain or release is noted and counted when the host's
// thread next asks, so that the host's handle table is only ever touched on its own thread. The
// test for the thread is a compare of the caller's id with the host's, no system call.
//
// Lifetime: owned by shared pointers, the simulator's for the load and one inside each console
// or game object it hands the plug-in; once detached with references held, it also owns itself
// until the last of them is released.
class PluginBackend final : public pluginsdk::ForwardingBackend,
                            public std::enable_shared_from_this<PluginBackend> {
 public:
  // Forwards to `target`, which must outlive the load. The calling thread is the host's.
  explicit PluginBackend(pluginsdk::Backend& target);

  // Called by the simulator once the plug-in is unloaded and its library closed: stops
  // forwarding and takes over `references` (handle id -> references still held), which the
  // host's backend no longer counts, with the copies and destructions on other threads not yet
  // counted.
  void detach(std::map<std::uint64_t, int> references);
  bool detached() const { return target() == nullptr; }
  // While attached: forwards from now on to `target`, which must answer for the same host
  // (a layer the host puts in front of its backend, as the benchmarks' allocation counting).
  void retarget(pluginsdk::Backend& target) {
    if (!detached()) setTarget(&target);
  }

  // On the host's thread: counts the copies and destructions of handles made on other threads
  // since it was last called, and returns a message for each call refused meanwhile, one per
  // call and thread ("the plug-in called CVarManagerWrapper::log from thread 4242 (worker), not
  // the host's thread: refused; ..."); empty when there was none.
  std::vector<std::string> takeRefusals();

  // Forwarded while attached; once detached, counted in the references taken over. On another
  // thread, noted (see above).
  void retain(pluginsdk::ObjectRef ref) override;
  void release(pluginsdk::ObjectRef ref) override;

 private:
  // A call refused, by call and thread.
  struct Refused {
    std::string call;
    long thread = 0;
    std::string threadName;  // "ID (NAME)"
    int count = 0;
  };
  // What other threads left for the host's thread, under `mutex_`.
  struct Foreign {
    // Handle id -> (its ref, references to add (copies) or take (destructions)).
    std::map<std::uint64_t, std::pair<pluginsdk::ObjectRef, int>> counts;
    std::vector<Refused> refused;
    int refusedMore = 0;  // refusals past the ones kept by name
  };

  bool onHostThread() const { return std::this_thread::get_id() == hostThread_; }
  void aroundCall(const Call& call) override;
  // On another thread: notes a copy (+1) or destruction (-1) of `ref`.
  void noteForeignCount(pluginsdk::ObjectRef ref, int change);
  // Once detached, under `mutex_`: `change` references to `id`; true when the last is gone.
  bool countDetached(std::uint64_t id, int change);
  void applyCounts(std::map<std::uint64_t, std::pair<pluginsdk::ObjectRef, int>>& counts);

  const std::thread::id hostThread_;
  std::mutex mutex_;
  Foreign foreign_;
  // Set by another thread once it has left something in foreign_.
  std::atomic<bool> pending_{false};
  bool detachedCounts_ = false;  // under mutex_: references_ counts from now on
  std::map<std::uint64_t, int> references_;
  std::shared_ptr<PluginBackend> self_;
};

}  // namespace sim
