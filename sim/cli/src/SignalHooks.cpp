// The C library functions through which a plug-in could change what a signal does, taken over
// by the scorewarp-sim executable (Linux), as ProcessHooks.cpp takes over the process's ends:
// the executable exports these names, so the plug-in's references bind here first, and every
// call outside the plug-in's code passes straight through. So does a call made by the host's own
// code while the plug-in's runs (a crash handler, a check child's handler): the code that calls
// lies in the executable.
//
// From the plug-in's code (sim::inPluginCode(), called from outside the executable):
// - a change to a signal the host keeps (hostKeepsSignal: the crash signals, the stop signals,
//   SIGPIPE) is kept aside: not installed, noted, and answered back as the signal's action to
//   the plug-in's later calls, with a warning naming the call;
// - the default given back to a signal that ends the run (SignalUse::EndsRun) is the host's
//   stop, which is this host's default for it; the stop's handler is answered as SIG_DFL;
// - anything else (a handler of the plug-in's for SIGUSR1, SIGALRM, SIGCHLD...) is installed,
//   without the signals the host keeps in the mask its handler runs with.
//
// So for the signal mask: a mask the plug-in's code blocks or sets (pthread_sigmask,
// sigprocmask, sighold, sigset(SIG_HOLD), sigblock, sigsetmask, or a new thread's through
// pthread_attr_setsigmask_np) is applied without the signals the host keeps, with a warning
// naming the call: a blocked crash signal would let a fault end the process unsaid, a blocked
// stop signal would leave the host deaf to it. Every other signal is the plug-in's to block; a
// query answers the real mask. Calls that only wait with a mask (sigsuspend, sigwait, pselect)
// pass through.
//
// A plug-in that calls the system directly (syscall(SYS_rt_sigaction, ...)) is not seen.
#if defined(__linux__)

#include <dlfcn.h>
#include <signal.h>

#include <pthread.h>

#include <mutex>
#include <string>
#include <vector>

#include "base/Platform.h"
#include "base/SignalUse.h"
#include "loading/CrashReport.h"

namespace {

template <class F>
F next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// The executable's code: from its start to the end of its text (GNU ld defines both).
extern "C" char __executable_start[];
extern "C" char etext[];

// True when the plug-in's code made the call that returns to `caller`.
bool fromPlugin(const void* caller) {
  const char* at = static_cast<const char*>(caller);
  return sim::inPluginCode() && !(at >= __executable_start && at < etext);
}
#define FROM_PLUGIN() fromPlugin(__builtin_return_address(0))

using Handler = void (*)(int);
using Sigaction = int (*)(int, const struct sigaction*, struct sigaction*);

int realSigaction(int signal, const struct sigaction* action, struct sigaction* old) {
  static const Sigaction real = next<Sigaction>("sigaction");
  return real(signal, action, old);
}

// What the plug-in asked for each signal the host keeps: SIG_DFL until it asks.
std::mutex keptLock;
struct sigaction kept[NSIG];

bool kept_aside(int signal) { return signal > 0 && signal < NSIG && sim::hostKeepsSignal(signal); }

std::string handlerText(Handler handler) {
  if (handler == SIG_DFL) return "SIG_DFL";
  if (handler == SIG_IGN) return "SIG_IGN";
  return "...";
}

// "FUNCTION(SIGNAL, ARGUMENT)", or "FUNCTION(SIGNAL)" without one.
void warnKeptAside(const char* function, int signal, const std::string& argument) {
  const std::string name = sim::signalName(signal);
  sim::warnPluginCalled(
      std::string(function) + "(" + name + (argument.empty() ? "" : ", " + argument) + ")",
      "the host keeps its own handling of " + name);
}

// "the host keeps its own handling of SIGSEGV: it stays unblocked", for the call that asked.
void warnStaysUnblocked(const std::string& call, const std::vector<int>& signals) {
  std::string names;
  for (std::size_t i = 0; i < signals.size(); ++i) {
    if (i > 0) names += i + 1 == signals.size() ? " and " : ", ";
    names += sim::signalName(signals[i]);
  }
  sim::warnPluginCalled(call, "the host keeps its own handling of " + names +
                                  (signals.size() == 1 ? ": it stays" : ": they stay") +
                                  " unblocked");
}

// The signals the host keeps that `set` holds, in order, taken out of it.
std::vector<int> takeOutKept(sigset_t& set) {
  std::vector<int> taken;
  for (int signal = 1; signal < NSIG; ++signal) {
    if (sim::hostKeepsSignal(signal) && sigismember(&set, signal) == 1) {
      sigdelset(&set, signal);
      taken.push_back(signal);
    }
  }
  return taken;
}

// The plug-in's sigaction (`function` is the name it called), as the file's comment says.
int pluginAction(const char* function, int signal, const struct sigaction* action,
                 struct sigaction* old, const std::string& argument = "...") {
  if (kept_aside(signal)) {
    {
      const std::lock_guard lock(keptLock);
      if (old != nullptr) *old = kept[signal];
      if (action != nullptr) kept[signal] = *action;
    }
    if (action != nullptr) warnKeptAside(function, signal, argument);
    return 0;
  }
  // The signals its handler blocks while it runs: a crash in it is reported, a stop not held.
  struct sigaction allowed {};
  if (action != nullptr) {
    allowed = *action;
    const std::vector<int> taken = takeOutKept(allowed.sa_mask);
    if (!taken.empty()) {
      warnStaysUnblocked(std::string(function) + "(" + sim::signalName(signal) + ", ...)", taken);
      action = &allowed;
    }
  }
  const bool endsRun = sim::signalUse(signal) == sim::SignalUse::EndsRun;
  const sim::StopHandler stop = endsRun ? sim::stopHandler() : nullptr;
  struct sigaction stopAction {};
  if (action != nullptr && action->sa_handler == SIG_DFL && stop != nullptr) {
    stopAction.sa_handler = stop;
    sigemptyset(&stopAction.sa_mask);
    stopAction.sa_flags = SA_RESTART;
    action = &stopAction;
  }
  const int result = realSigaction(signal, action, old);
  if (result == 0 && old != nullptr && stop != nullptr && old->sa_handler == stop) {
    old->sa_handler = SIG_DFL;
    old->sa_flags = 0;
  }
  return result;
}

// A handler set the way signal(), sigset() or sysv_signal() sets one.
Handler pluginHandler(const char* function, int signal, Handler handler, int flags, bool maskItself,
                      const std::string& argument) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  if (maskItself && signal > 0 && signal < NSIG) sigaddset(&action.sa_mask, signal);
  action.sa_flags = flags;
  struct sigaction old {};
  if (pluginAction(function, signal, &action, &old, argument) != 0) return SIG_ERR;
  return old.sa_handler;
}

// The mask to pass on for the plug-in's FUNCTION(how, set): `set` itself, or `allowed` filled
// with it without the signals the host keeps, with the warning. Unblocking and queries pass.
// `how` is kNoHow for a function that takes none.
constexpr int kNoHow = -1;
const sigset_t* allowedMask(const char* function, int how, const sigset_t* set, sigset_t& allowed) {
  if (set == nullptr || (how != kNoHow && how != SIG_BLOCK && how != SIG_SETMASK)) return set;
  allowed = *set;
  const std::vector<int> taken = takeOutKept(allowed);
  if (taken.empty()) return set;
  const char* arguments = how == kNoHow      ? "(...)"
                          : how == SIG_BLOCK ? "(SIG_BLOCK, ...)"
                                             : "(SIG_SETMASK, ...)";
  warnStaysUnblocked(std::string(function) + arguments, taken);
  return &allowed;
}

// The old BSD masks, one bit per signal below 32 (sigmask(N) is bit N - 1): `mask` without
// the signals the host keeps, with the warning naming `function`.
int allowedBits(const char* function, int mask) {
  std::vector<int> taken;
  for (int signal = 1; signal < 32; ++signal) {
    const int bit = static_cast<int>(1u << (signal - 1));
    if (sim::hostKeepsSignal(signal) && (mask & bit) != 0) {
      mask &= ~bit;
      taken.push_back(signal);
    }
  }
  if (!taken.empty()) warnStaysUnblocked(std::string(function) + "(...)", taken);
  return mask;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int sigaction(int signal, const struct sigaction* action,
                                                     struct sigaction* old) noexcept {
  if (!FROM_PLUGIN()) return realSigaction(signal, action, old);
  return pluginAction("sigaction", signal, action, old);
}

__attribute__((visibility("default"))) int __sigaction(int signal, const struct sigaction* action,
                                                       struct sigaction* old) {
  if (!FROM_PLUGIN()) return realSigaction(signal, action, old);
  return pluginAction("__sigaction", signal, action, old);
}

// BSD semantics: the handler stays, interrupted calls restart, the signal is held while its
// handler runs.
__attribute__((visibility("default"))) Handler signal(int signal, Handler handler) noexcept {
  static const auto real = next<Handler (*)(int, Handler)>("signal");
  if (!FROM_PLUGIN()) return real(signal, handler);
  return pluginHandler("signal", signal, handler, SA_RESTART, true, handlerText(handler));
}

__attribute__((visibility("default"))) Handler bsd_signal(int signal, Handler handler) noexcept {
  static const auto real = next<Handler (*)(int, Handler)>("bsd_signal");
  if (!FROM_PLUGIN()) return real(signal, handler);
  return pluginHandler("bsd_signal", signal, handler, SA_RESTART, true, handlerText(handler));
}

__attribute__((visibility("default"))) Handler ssignal(int signal, Handler handler) noexcept {
  static const auto real = next<Handler (*)(int, Handler)>("ssignal");
  if (!FROM_PLUGIN()) return real(signal, handler);
  return pluginHandler("ssignal", signal, handler, SA_RESTART, true, handlerText(handler));
}

// System V semantics: the handler is reset to the default as it runs, the signal not held.
__attribute__((visibility("default"))) Handler sysv_signal(int signal, Handler handler) noexcept {
  static const auto real = next<Handler (*)(int, Handler)>("sysv_signal");
  if (!FROM_PLUGIN()) return real(signal, handler);
  return pluginHandler("sysv_signal", signal, handler, SA_RESETHAND | SA_NODEFER, false,
                       handlerText(handler));
}

__attribute__((visibility("default"))) Handler __sysv_signal(int signal, Handler handler) noexcept {
  static const auto real = next<Handler (*)(int, Handler)>("__sysv_signal");
  if (!FROM_PLUGIN()) return real(signal, handler);
  return pluginHandler("__sysv_signal", signal, handler, SA_RESETHAND | SA_NODEFER, false,
                       handlerText(handler));
}

// SIG_HOLD, which blocks the signal, is refused for a signal the host keeps, as every mask
// below is; for another it is the C library's.
__attribute__((visibility("default"))) Handler sigset(int signal, Handler handler) noexcept {
  static const auto real = next<Handler (*)(int, Handler)>("sigset");
  if (!FROM_PLUGIN() || (handler == SIG_HOLD && !kept_aside(signal))) {
    return real(signal, handler);
  }
  if (handler == SIG_HOLD) {
    warnStaysUnblocked("sigset(" + sim::signalName(signal) + ", SIG_HOLD)", {signal});
    const std::lock_guard lock(keptLock);
    return kept[signal].sa_handler;
  }
  const Handler old = pluginHandler("sigset", signal, handler, 0, false, handlerText(handler));
  // As the C library's: a held signal is no longer held, and the answer says it was.
  sigset_t held;
  sigset_t before;
  sigemptyset(&held);
  if (old == SIG_ERR || kept_aside(signal) || sigaddset(&held, signal) != 0 ||
      sigprocmask(SIG_UNBLOCK, &held, &before) != 0) {
    return old;
  }
  return sigismember(&before, signal) == 1 ? SIG_HOLD : old;
}

__attribute__((visibility("default"))) int sigignore(int signal) noexcept {
  static const auto real = next<int (*)(int)>("sigignore");
  if (!FROM_PLUGIN()) return real(signal);
  return pluginHandler("sigignore", signal, SIG_IGN, 0, false, "") == SIG_ERR ? -1 : 0;
}

// Whether a call the signal interrupts fails or restarts: kept aside as well for a signal the
// host keeps.
__attribute__((visibility("default"))) int siginterrupt(int signal, int interrupt) noexcept {
  static const auto real = next<int (*)(int, int)>("siginterrupt");
  if (!FROM_PLUGIN() || !kept_aside(signal)) return real(signal, interrupt);
  warnKeptAside("siginterrupt", signal, interrupt != 0 ? "1" : "0");
  const std::lock_guard lock(keptLock);
  if (interrupt != 0) {
    kept[signal].sa_flags &= ~SA_RESTART;
  } else {
    kept[signal].sa_flags |= SA_RESTART;
  }
  return 0;
}

// The signal mask, as the file's comment says.
__attribute__((visibility("default"))) int pthread_sigmask(int how, const sigset_t* set,
                                                           sigset_t* old) noexcept {
  static const auto real = next<int (*)(int, const sigset_t*, sigset_t*)>("pthread_sigmask");
  if (!FROM_PLUGIN()) return real(how, set, old);
  sigset_t allowed;
  return real(how, allowedMask("pthread_sigmask", how, set, allowed), old);
}

__attribute__((visibility("default"))) int sigprocmask(int how, const sigset_t* set,
                                                       sigset_t* old) noexcept {
  static const auto real = next<int (*)(int, const sigset_t*, sigset_t*)>("sigprocmask");
  if (!FROM_PLUGIN()) return real(how, set, old);
  sigset_t allowed;
  return real(how, allowedMask("sigprocmask", how, set, allowed), old);
}

// Declared by the C library without noexcept, unlike the other hooks' functions.
__attribute__((visibility("default"))) int pthread_attr_setsigmask_np(pthread_attr_t* attributes,
                                                                      const sigset_t* set) {
  static const auto real =
      next<int (*)(pthread_attr_t*, const sigset_t*)>("pthread_attr_setsigmask_np");
  if (!FROM_PLUGIN()) return real(attributes, set);
  sigset_t allowed;
  return real(attributes, allowedMask("pthread_attr_setsigmask_np", kNoHow, set, allowed));
}

__attribute__((visibility("default"))) int sighold(int signal) noexcept {
  static const auto real = next<int (*)(int)>("sighold");
  if (!FROM_PLUGIN() || !kept_aside(signal)) return real(signal);
  warnStaysUnblocked("sighold(" + sim::signalName(signal) + ")", {signal});
  return 0;
}

__attribute__((visibility("default"))) int sigblock(int mask) noexcept {
  static const auto real = next<int (*)(int)>("sigblock");
  if (!FROM_PLUGIN()) return real(mask);
  return real(allowedBits("sigblock", mask));
}

__attribute__((visibility("default"))) int sigsetmask(int mask) noexcept {
  static const auto real = next<int (*)(int)>("sigsetmask");
  if (!FROM_PLUGIN()) return real(mask);
  return real(allowedBits("sigsetmask", mask));
}

}  // extern "C"

#endif
