#include "core/PluginThreads.h"

#include <fmt/format.h>

#include <atomic>
#include <fstream>
#include <map>
#include <mutex>
#include <string>

#if defined(__linux__)
#include <unistd.h>
#endif

namespace sim {

namespace {

std::atomic<int> currentOwner{0};

struct Noted {
  int owner = 0;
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

long currentThreadId() {
#if defined(__linux__)
  return static_cast<long>(gettid());
#else
  return 0;
#endif
}

// The name the system gives thread `id` (Linux: /proc/self/task/ID/comm); empty where unknown.
std::string threadName(long id) {
  std::ifstream comm(fmt::format("/proc/self/task/{}/comm", id));
  std::string name;
  std::getline(comm, name);
  return name;
}

}  // namespace

void setPluginThreadOwner(int owner) { currentOwner.store(owner); }

int pluginThreadOwner() { return currentOwner.load(); }

int notePluginThread(int owner) {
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

std::vector<std::string> runningPluginThreads(int owner) {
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
    const std::string name = threadName(id);
    threads.push_back(name.empty() ? std::to_string(id) : fmt::format("{} ({})", id, name));
  }
  return threads;
}

}  // namespace sim
