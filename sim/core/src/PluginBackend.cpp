#include "core/PluginBackend.h"

#include <fmt/format.h>

#include <utility>

#include "loading/CrashReport.h"
#include "loading/PluginThreads.h"

namespace sim {

using pluginsdk::ObjectRef;

namespace {
// Refusals kept by call and thread between two reports; more are only counted, so that a thread
// calling in a loop cannot make the host hold a message per call.
constexpr std::size_t kNamedRefusals = 8;
}  // namespace

PluginBackend::PluginBackend(pluginsdk::Backend& target)
    : ForwardingBackend(&target, true), hostThread_(std::this_thread::get_id()) {}

void PluginBackend::aroundCall(const Call& call) {
  if (onHostThread()) {
    const HostCodeScope host;
    call();
    return;
  }
  const long thread = currentThreadId();
  {
    const std::lock_guard lock(mutex_);
    for (Refused& refused : foreign_.refused) {
      if (refused.thread == thread && refused.call == call.name()) {
        ++refused.count;
        return;
      }
    }
    if (foreign_.refused.size() >= kNamedRefusals) {
      ++foreign_.refusedMore;
      pending_.store(true, std::memory_order_release);
      return;
    }
  }
  // Named on the calling thread, which may be gone by the time the host reports it.
  Refused refused{std::string(call.name()), thread, describeThread(thread), 1};
  {
    const std::lock_guard lock(mutex_);
    foreign_.refused.push_back(std::move(refused));
  }
  pending_.store(true, std::memory_order_release);
}

void PluginBackend::noteForeignCount(ObjectRef ref, int change) {
  std::shared_ptr<PluginBackend> last;
  {
    const std::lock_guard lock(mutex_);
    if (detachedCounts_) {
      if (countDetached(ref.id, change)) last = std::move(self_);
    } else {
      auto& [noted, count] = foreign_.counts[ref.id];
      noted = ref;
      count += change;
      pending_.store(true, std::memory_order_release);
    }
  }
  // When that was the last reference, this object goes with `last`, after the lock is given up.
}

bool PluginBackend::countDetached(std::uint64_t id, int change) {
  auto found = references_.find(id);
  if (found == references_.end()) return false;
  found->second += change;
  if (found->second > 0) return false;
  references_.erase(found);
  return references_.empty();
}

void PluginBackend::applyCounts(std::map<std::uint64_t, std::pair<ObjectRef, int>>& counts) {
  pluginsdk::Backend* to = target();
  if (to == nullptr) return;
  for (const auto& [id, counted] : counts) {
    const auto& [ref, change] = counted;
    for (int i = 0; i < change; ++i) to->retain(ref);
    for (int i = change; i < 0; ++i) to->release(ref);
  }
}

std::vector<std::string> PluginBackend::takeRefusals() {
  // A plain load when no other thread called: the host asks at every line's end.
  if (!pending_.load(std::memory_order_acquire)) return {};
  pending_.store(false, std::memory_order_relaxed);
  Foreign taken;
  {
    const std::lock_guard lock(mutex_);
    std::swap(taken, foreign_);
  }
  applyCounts(taken.counts);
  std::vector<std::string> messages;
  for (const Refused& refused : taken.refused) {
    messages.push_back(fmt::format(
        "the plug-in called {}{} from thread {}, not the host's thread: refused; call the host "
        "only from the thread it calls the plug-in on",
        refused.call, refused.count > 1 ? fmt::format(" {} times", refused.count) : "",
        refused.threadName));
  }
  if (taken.refusedMore > 0) {
    messages.push_back(
        fmt::format("the plug-in made {} more call(s) from threads other than the host's: refused",
                    taken.refusedMore));
  }
  return messages;
}

void PluginBackend::detach(std::map<std::uint64_t, int> references) {
  setTarget(nullptr);
  const std::lock_guard lock(mutex_);
  references_ = std::move(references);
  // Copies and destructions on other threads since the host last counted them.
  for (const auto& [id, counted] : foreign_.counts) {
    if (auto found = references_.find(id); found != references_.end()) {
      found->second += counted.second;
      if (found->second <= 0) references_.erase(found);
    }
  }
  foreign_.counts.clear();
  detachedCounts_ = true;
  if (!references_.empty()) self_ = shared_from_this();
}

void PluginBackend::retain(ObjectRef ref) {
  if (!onHostThread()) {
    noteForeignCount(ref, 1);
  } else if (target() != nullptr) {
    ForwardingBackend::retain(ref);
  } else {
    const std::lock_guard lock(mutex_);
    countDetached(ref.id, 1);
  }
}

void PluginBackend::release(ObjectRef ref) {
  if (!onHostThread()) {
    noteForeignCount(ref, -1);
    return;
  }
  if (target() != nullptr) {
    ForwardingBackend::release(ref);
    return;
  }
  // The last reference is gone: so is this object, when no one else owns it, at the end of this
  // call, after the lock is given up.
  std::shared_ptr<PluginBackend> last;
  const std::lock_guard lock(mutex_);
  if (countDetached(ref.id, -1)) last = std::move(self_);
}

}  // namespace sim
