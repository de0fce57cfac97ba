#include "loading/PluginThreads.h"

#include <fmt/format.h>

#include <atomic>
#include <fstream>
#include <map>
#include <mutex>
#include <string>

#if defined(__linux__)
#include <unistd.h>
#elif defined(_WIN32)
#include <windows.h>
#endif

namespace sim {

namespace {

std::atomic<Owner> currentOwner{kHostOwner};

struct Noted {
  Owner owner = kHostOwner;
  long id = 0;  // the system's id, once the thread runs
};

// The noted threads, by number. Never destroyed: a thread of the plug-in may take its first or
// last step while the process exits, after the host's statics are gone.
struct Registry {
  std::mutex mutex;
  int lastNumber = 0;
  std::map<int, Noted> threads;
};
Registry& registry() {
  static Registry* const kept = new Registry();
  return *kept;
}

// The name the system gives thread `id` (Linux: /proc/self/task/ID/comm); empty where unknown.
std::string threadName(long id) {
#if defined(__linux__)
  std::ifstream comm(fmt::format("/proc/self/task/{}/comm", id));
  std::string name;
  std::getline(comm, name);
  return name;
#else
  (void)id;
  return {};
#endif
}

}  // namespace

long currentThreadId() {
#if defined(__linux__)
  return static_cast<long>(gettid());
#elif defined(_WIN32)
  return static_cast<long>(GetCurrentThreadId());
#else
  return 0;
#endif
}

std::string describeThread(long id) {
  const std::string name = threadName(id);
  return name.empty() ? std::to_string(id) : fmt::format("{} ({})", id, name);
}

void setPluginThreadOwner(Owner owner) { currentOwner.store(owner); }

Owner pluginThreadOwner() { return currentOwner.load(); }

int notePluginThread(Owner owner) {
  Registry& noted = registry();
  const std::lock_guard lock(noted.mutex);
  noted.threads[++noted.lastNumber] = {owner, 0};
  return noted.lastNumber;
}

void forgetPluginThread(int number) {
  Registry& noted = registry();
  const std::lock_guard lock(noted.mutex);
  noted.threads.erase(number);
}

RunningPluginThread::RunningPluginThread(int number) : number_(number) {
  Registry& noted = registry();
  const std::lock_guard lock(noted.mutex);
  if (auto found = noted.threads.find(number_); found != noted.threads.end()) {
    found->second.id = currentThreadId();
  }
}

RunningPluginThread::~RunningPluginThread() { forgetPluginThread(number_); }

std::vector<std::string> runningPluginThreads(Owner owner) {
  std::vector<long> ids;
  {
    Registry& noted = registry();
    const std::lock_guard lock(noted.mutex);
    for (const auto& [number, thread] : noted.threads) {
      if (thread.owner == owner) ids.push_back(thread.id);
    }
  }
  std::vector<std::string> threads;
  for (long id : ids) {
    if (id == 0) {
      threads.emplace_back("starting");
      continue;
    }
    threads.push_back(describeThread(id));
  }
  return threads;
}

}  // namespace sim
