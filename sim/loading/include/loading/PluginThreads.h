#pragma once

#include <string>
#include <vector>

#include "base/Owner.h"

namespace sim {

// The threads the plug-in's code started, while they run. Threads are counted where the host
// can take over thread creation (the Linux executable: ProcessHooks.cpp); elsewhere none is.

// Which load of the plug-in threads started from now on belong to; kHostOwner between loads.
void setPluginThreadOwner(Owner owner);
Owner pluginThreadOwner();

// While it lives, threads started belong to load `owner`: the host makes one around each call
// into a plug-in's code, so that a thread is counted as the plug-in's that started it.
class PluginThreadOwnerScope {
 public:
  explicit PluginThreadOwnerScope(Owner owner) : before_(pluginThreadOwner()) {
    setPluginThreadOwner(owner);
  }
  ~PluginThreadOwnerScope() { setPluginThreadOwner(before_); }
  PluginThreadOwnerScope(const PluginThreadOwnerScope&) = delete;
  PluginThreadOwnerScope& operator=(const PluginThreadOwnerScope&) = delete;

 private:
  Owner before_;
};

// Notes a thread of load `owner` as running, before it is started, so that no unload can miss
// it; returns its number. The starting thread forgets it again when it could not be started.
int notePluginThread(Owner owner);
void forgetPluginThread(int number);

// The thread noted as `number`, running from its first to its last step: it tells its system
// id while it runs and is forgotten when it ends (the object lives on that thread).
class RunningPluginThread {
 public:
  explicit RunningPluginThread(int number);
  ~RunningPluginThread();
  RunningPluginThread(const RunningPluginThread&) = delete;
  RunningPluginThread& operator=(const RunningPluginThread&) = delete;

 private:
  int number_;
};

// The calling thread's id as the system knows it (Linux: gettid, a system call; Windows:
// GetCurrentThreadId); 0 where there is none.
long currentThreadId();
// Thread `id` as the host's messages name it: "ID (NAME)", NAME being the name the system knows
// it by, or "ID" where that is unknown (Windows).
std::string describeThread(long id);

// The threads of load `owner` still running, each as "ID (NAME)", NAME being the name the
// system knows it by ("starting" for one that has not taken its first step yet).
std::vector<std::string> runningPluginThreads(Owner owner);

}  // namespace sim
