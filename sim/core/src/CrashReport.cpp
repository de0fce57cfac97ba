#include "core/CrashReport.h"
#include "core/Platform.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <string>

#include "text/Escape.h"

#if defined(_WIN32)
#include <io.h>
#include <windows.h>

#include <csignal>
#include <cstdlib>
#else
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#endif

#include "core/HostProcess.h"
#include "core/MessagePrefix.h"

// The sanitizers' own handlers report a crash better than ours: with them ours stay out.
#if defined(__SANITIZE_ADDRESS__)
#define SCOREWARP_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SCOREWARP_SANITIZED 1
#endif
#endif

namespace sim {

namespace {

// Each running plug-in call is noted by the name it was given, one entry per level of nesting;
// the report line is put together from the pieces only when a crash is reported, so a call
// costs two stores. The name stays valid while the call runs (pluginCall's contract), and the
// location changes only between console lines, never during a plug-in call.
constexpr int kLevels = 64;
// The report line before the crash's own words is cut at this many bytes.
constexpr std::size_t kLineSize = 512;

struct Running {
  const char* call;
  std::size_t size;
};

Running running[kLevels];
// Levels entered; a level deeper than kLevels reports the deepest one noted.
std::atomic<int> depth{0};
// The levels entered when the innermost host-code scope began: the plug-in's code runs only in
// the levels above it.
std::atomic<int> hostLevels{0};
std::string location;
void (*crashFlush)() = nullptr;
// The calling thread is one the plug-in started.
thread_local bool pluginThread = false;
ExitReport exitReport = nullptr;

}  // namespace

void setCrashLocation(std::string_view where) { location.assign(where); }

void setCrashFlush(void (*flush)()) { crashFlush = flush; }

void enterCall(std::string_view call) {
  const int level = depth.load(std::memory_order_relaxed);
  if (level < kLevels) running[level] = {call.data(), call.size()};
  depth.store(level + 1, std::memory_order_release);
}

void leaveCall() {
  depth.store(depth.load(std::memory_order_relaxed) - 1, std::memory_order_release);
}

std::string_view runningCall() {
  const int level = std::min(depth.load(std::memory_order_acquire), kLevels);
  return level > 0 ? std::string_view(running[level - 1].call, running[level - 1].size)
                   : std::string_view();
}

namespace {
// A crash is the plug-in's anywhere within its calls, the host's code it reached included: a
// handle or text it passed may be what the host tripped over.
[[maybe_unused]] bool duringPluginCall() {
  return pluginThread || depth.load(std::memory_order_acquire) > 0;
}
}  // namespace

bool inPluginCode() {
  return pluginThread ||
         depth.load(std::memory_order_acquire) > hostLevels.load(std::memory_order_acquire);
}

HostCodeScope::HostCodeScope() : before_(hostLevels.load(std::memory_order_relaxed)) {
  hostLevels.store(depth.load(std::memory_order_relaxed), std::memory_order_release);
}

HostCodeScope::~HostCodeScope() { hostLevels.store(before_, std::memory_order_release); }

void markPluginThread() { pluginThread = true; }

void setExitReport(ExitReport report) { exitReport = report; }

namespace {

// Writes `text` on the host's standard error (hostError of Platform.h: the run's, whatever the
// plug-in did with descriptor 2) with nothing but the system call; safe in a signal handler.
void writeError(const char* text, std::size_t size) {
  while (size > 0) {
#if defined(_WIN32)
    const int written = _write(hostError(), text, static_cast<unsigned>(size));
#else
    const ssize_t written = write(hostError(), text, size);
    if (written < 0 && errno == EINTR) continue;
#endif
    if (written <= 0) return;
    text += written;
    size -= static_cast<std::size_t>(written);
  }
}

// A report line put together in place, cut short of kLineSize bytes and always NUL-ended: no
// allocation, so that it can be written from a signal handler.
struct ReportLine {
  char text[kLineSize] = {};
  std::size_t size = 0;

  void add(std::string_view piece) {
    const std::size_t count = std::min(piece.size(), kLineSize - 1 - size);
    std::memcpy(text + size, piece.data(), count);
    size += count;
    text[size] = '\0';
  }
};

// "the plug-in EVENT in CALL" or "the plug-in EVENT on a thread it started", with the line's
// location before it when a plug-in call on the main thread is what ran.
void describe(ReportLine& line, std::string_view event, std::string_view detail = {}) {
  const int level = depth.load(std::memory_order_acquire);
  if (!pluginThread && !location.empty()) {
    line.add(location);
    line.add(": ");
  }
  line.add("the plug-in ");
  line.add(event);
  line.add(detail);
  if (pluginThread || level <= 0) {
    line.add(" on a thread it started");
    return;
  }
  const Running& call = running[std::min(level, kLevels) - 1];
  line.add(" in ");
  line.add({call.call, call.size});
}

// Writes out what the console still holds, once: a fault while flushing comes back here, and
// the second time the report goes out without it.
void flushOnce() {
  static volatile std::sig_atomic_t flushing = 0;
  if (crashFlush != nullptr && flushing == 0) {
    flushing = 1;
    crashFlush();
  }
}

#if !defined(SCOREWARP_SANITIZED)

// When the plug-in's code is running: writes its report, ending with `what`, and ends the
// process with kExitCrashed. Otherwise returns, for the system's default to follow.
void reportCrash(const char* what) {
  if (!duringPluginCall() || !isHostProcess()) return;
  flushOnce();
  ReportLine line;
  line.add(kMessagePrefix);
  describe(line, "crashed");
  line.add(": ");
  writeError(line.text, line.size);
  writeError(what, std::strlen(what));
  writeError("\n", 1);
  endProcess(kExitCrashed);
}

#if defined(_WIN32)

const char* exceptionName(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
      return "access violation";
    case EXCEPTION_ILLEGAL_INSTRUCTION:
      return "illegal instruction";
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
      return "integer division by zero";
    case EXCEPTION_STACK_OVERFLOW:
      return "stack overflow";
    case EXCEPTION_IN_PAGE_ERROR:
      return "in-page error";
    default:
      return "unhandled exception";
  }
}

LONG WINAPI onUnhandledException(EXCEPTION_POINTERS* exception) {
  reportCrash(exceptionName(exception->ExceptionRecord->ExceptionCode));
  return EXCEPTION_CONTINUE_SEARCH;
}

extern "C" void onAbort(int) {
  reportCrash("abort");
  std::signal(SIGABRT, SIG_DFL);
}

#else

struct FatalSignal {
  int number;
  const char* name;
};
constexpr FatalSignal kFatalSignals[] = {{SIGSEGV, "SIGSEGV (segmentation fault)"},
                                         {SIGBUS, "SIGBUS (bus error)"},
                                         {SIGILL, "SIGILL (illegal instruction)"},
                                         {SIGFPE, "SIGFPE (arithmetic error)"},
                                         {SIGTRAP, "SIGTRAP (trace/breakpoint trap)"},
                                         {SIGSYS, "SIGSYS (bad system call)"},
                                         {SIGABRT, "SIGABRT (aborted)"}};

// A crash may be a stack overflow: the handler runs on a stack of its own.
alignas(16) char signalStack[64 * 1024];

extern "C" void onFatalSignal(int number) {
  for (const FatalSignal& fatal : kFatalSignals) {
    if (fatal.number == number) reportCrash(fatal.name);
  }
  // No plug-in call was running: the default takes over, at once, as it would have without
  // this handler (a trap or a raised signal is not retried as a fault is).
  std::signal(number, SIG_DFL);
  raise(number);
}

// The crash handler's stack on a thread the plug-in started, made and dropped with the thread.
constexpr std::size_t kThreadSignalStackSize = 64 * 1024;

#endif
#endif

// The fallback where the C library's process ends cannot be taken over (Windows): the exit
// handlers run, without the status.
extern "C" void onExit() {
  if (inPluginCode() && isHostProcess()) reportPluginExit("exit");
}
// mingw-w64's C runtime has quick_exit only on the UCRT.
#if !defined(_WIN32) || defined(_UCRT)
#define SCOREWARP_HAVE_QUICK_EXIT 1
extern "C" void onQuickExit() {
  if (inPluginCode() && isHostProcess()) reportPluginExit("quick_exit");
}
#endif

}  // namespace

void endProcess(int status) {
#if defined(_WIN32)
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
  std::abort();  // not reached
#else
  // The system call itself: _exit may be the host's own hook, which would report again.
  for (;;) syscall(SYS_exit_group, status);
#endif
}

void reportPluginExit(const char* how) {
  flushOnce();
  ReportLine message;
  describe(message, "called ", how);
  if (exitReport != nullptr) exitReport(message.text);
  ReportLine line;
  line.add(kMessagePrefix);
  line.add({message.text, message.size});
  line.add("\n");
  writeError(line.text, line.size);
  endProcess(kExitCrashed);
}

ThreadSignalStack::ThreadSignalStack() {
#if !defined(SCOREWARP_SANITIZED) && !defined(_WIN32)
  memory_ = std::malloc(kThreadSignalStackSize);
  if (memory_ == nullptr) return;
  stack_t stack{};
  stack.ss_sp = memory_;
  stack.ss_size = kThreadSignalStackSize;
  if (sigaltstack(&stack, nullptr) != 0) {
    std::free(memory_);
    memory_ = nullptr;
  }
#endif
}

ThreadSignalStack::~ThreadSignalStack() {
#if !defined(SCOREWARP_SANITIZED) && !defined(_WIN32)
  if (memory_ == nullptr) return;
  stack_t none{};
  none.ss_flags = SS_DISABLE;
  sigaltstack(&none, nullptr);
  std::free(memory_);
#endif
}

void warnPluginCalled(std::string_view what, std::string_view consequence) {
  // The console's lines go first, as before any message; not from a thread of the plug-in's,
  // which would write them while the main thread does.
  if (!pluginThread && crashFlush != nullptr) crashFlush();
  ReportLine message;
  describe(message, "called ", what);
  message.add(": ");
  message.add(consequence);
  const std::string line = std::string(kMessagePrefix) +
                           "warning: " + text::escaped({message.text, message.size}) + "\n";
  writeError(line.data(), line.size());
}

void installCrashHandlers() {
  std::atexit(onExit);
#if defined(SCOREWARP_HAVE_QUICK_EXIT)
  std::at_quick_exit(onQuickExit);
#endif
#if !defined(SCOREWARP_SANITIZED)
#if defined(_WIN32)
  SetUnhandledExceptionFilter(onUnhandledException);
  std::signal(SIGABRT, onAbort);
#else
  stack_t stack{};
  stack.ss_sp = signalStack;
  stack.ss_size = sizeof signalStack;
  sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_handler = onFatalSignal;
  sigemptyset(&action.sa_mask);
  // SA_NODEFER: a fault in the crash flush re-enters the handler, which then reports at once.
  action.sa_flags = SA_ONSTACK | SA_NODEFER;
  for (const FatalSignal& fatal : kFatalSignals) sigaction(fatal.number, &action, nullptr);
#endif
#endif
}

}  // namespace sim
