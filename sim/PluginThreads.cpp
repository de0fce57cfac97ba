/*
 * Keeps a table of threads by number, so that those still present can be listed for one owner. A
 * thread is first noted with id 0; a RunningPluginThread built on that thread then fills in the
 * system's id, and its destructor removes the entry. One mutex guards the table and the counter,
 * while the current owner is an atomic apart from them.
 */
#include "PluginThreads.h"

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
std::mutex notedMutex;
int lastNumber = 0;
std::map<int, Noted> noted;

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
  const std::lock_guard lock(notedMutex);
  noted[++lastNumber] = {owner, 0};
  return lastNumber;
}

void forgetPluginThread(int number) {
  const std::lock_guard lock(notedMutex);
  noted.erase(number);
}

RunningPluginThread::RunningPluginThread(int number) : number_(number) {
  const std::lock_guard lock(notedMutex);
  // The number must come from notePluginThread and still be noted: operator[] would otherwise add
  // an entry with owner 0.
  noted[number_].id = currentThreadId();
}

RunningPluginThread::~RunningPluginThread() { forgetPluginThread(number_); }

std::vector<std::string> runningPluginThreads(int owner) {
  std::vector<long> ids;
  {
    // Held only to copy the ids, so the /proc reads below block no thread that starts or ends.
    const std::lock_guard lock(notedMutex);
    for (const auto& [number, thread] : noted) {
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
    // A thread that ended after the copy has no name left to read, so its id stands alone.
    threads.push_back(name.empty() ? std::to_string(id) : fmt::format("{} ({})", id, name));
  }
  return threads;
}

}  // namespace sim
