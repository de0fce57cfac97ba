// The C library functions through which a plug-in could end the process or start a thread,
// taken over by the scorewarp-sim executable (Linux). The executable exports these names, so
// the plug-in's references to them bind here before they reach the C library; the host's own
// calls pass straight through to the C library's.
//
// - exit, quick_exit, _Exit and _exit called from the plug-in's code (a plug-in call, the
//   library's constructors and destructors, a thread it started) are reported with the status
//   they were given, and the run ends as after a crash (reportPluginExit); in a process the
//   plug-in forked, which is not the host (HostProcess.h), they end that process as asked;
// - threads started from the plug-in's code are marked as the plug-in's for the crash report,
//   each given an alternate signal stack for it, and counted while they run (PluginThreads), so
//   that an unload can tell whether any of its threads still runs the library's code.
//
// Elsewhere the exit handlers of CrashReport catch exit and quick_exit without their status,
// and threads are not told apart.
#if defined(__linux__)

#include <dlfcn.h>
#include <pthread.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "base/FatalSignals.h"
#include "base/HostProcess.h"
#include "base/Sanitizers.h"
#include "loading/CrashReport.h"
#include "loading/PluginThreads.h"

namespace {

// The C library's definition of `name`, the next one after this executable's.
template <class F>
F next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

[[noreturn]] void pluginEnded(const char* function, int status) {
  char how[64];
  std::snprintf(how, sizeof how, "%s(%d)", function, status);
  sim::reportPluginExit(how);
}

// What a thread the plug-in started runs first: marks itself, then runs the plug-in's start.
struct PluginStart {
  void* (*start)(void*);
  void* argument;
  int number;  // as noted in PluginThreads
};

void* runPluginThread(void* argument) {
  const PluginStart start = *static_cast<PluginStart*>(argument);
  delete static_cast<PluginStart*>(argument);
  sim::markPluginThread();
#if !defined(SCOREWARP_SANITIZED)
  // A stack overflow on the thread is reported as the main thread's is.
  const sim::SignalStack signalStack;
#endif
  const sim::RunningPluginThread running(start.number);
  return start.start(start.argument);
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void exit(int status) noexcept {
  if (sim::inPluginCode() && sim::isHostProcess()) pluginEnded("exit", status);
  next<void (*)(int)>("exit")(status);
  __builtin_unreachable();
}

__attribute__((visibility("default"))) void quick_exit(int status) noexcept {
  if (sim::inPluginCode() && sim::isHostProcess()) pluginEnded("quick_exit", status);
  next<void (*)(int)>("quick_exit")(status);
  __builtin_unreachable();
}

__attribute__((visibility("default"))) void _Exit(int status) noexcept {
  if (sim::inPluginCode() && sim::isHostProcess()) pluginEnded("_Exit", status);
  sim::endProcess(status);
}

__attribute__((visibility("default"))) void _exit(int status) {
  if (sim::inPluginCode() && sim::isHostProcess()) pluginEnded("_exit", status);
  sim::endProcess(status);
}

__attribute__((visibility("default"))) int pthread_create(pthread_t* thread,
                                                          const pthread_attr_t* attributes,
                                                          void* (*start)(void*),
                                                          void* argument) noexcept {
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static const Create create = next<Create>("pthread_create");
  if (!sim::inPluginCode()) return create(thread, attributes, start, argument);
  auto* pluginStart = new (std::nothrow) PluginStart{start, argument, 0};
  if (pluginStart == nullptr) return EAGAIN;
  pluginStart->number = sim::notePluginThread(sim::pluginThreadOwner());
  const int number = pluginStart->number;
  const int failed = create(thread, attributes, runPluginThread, pluginStart);
  if (failed != 0) {
    sim::forgetPluginThread(number);
    delete pluginStart;
  }
  return failed;
}

}  // extern "C"

#endif
