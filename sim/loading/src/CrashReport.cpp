#include "loading/CrashReport.h"
#include "base/Platform.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include "text/Escape.h"

#include "CrashReportSystem.h"
#include "base/HostProcess.h"
#include "base/MessagePrefix.h"
#include "base/Sanitizers.h"
#include "loading/CrashFrames.h"
#include "loading/Loader.h"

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
bool duringPluginCall() { return pluginThread || depth.load(std::memory_order_acquire) > 0; }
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

}  // namespace

namespace {

// The plug-in's frames under the report's line, one per line. Naming them reads the library
// file and allocates, which a signal handler must not: so it comes after the line is out, is
// bounded in time (boundCrashReport), and a fault inside it ends the process at once.
volatile std::sig_atomic_t naming = 0;

void writeFrames(const CrashFrames& frames) {
  naming = 1;
  if (frames.count == 0) return;
  boundCrashReport();
  for (const std::string& frame : crashFrameNames(frames)) {
    writeAll(hostError(), "    at " + text::escaped(frame) + "\n");
  }
}

}  // namespace

void reportCrash(const char* what) {
  if (!duringPluginCall() || !isHostProcess()) return;
  // The line and what frames could be named are out.
  if (naming != 0) endProcess(kExitCrashed);
  removeCopyBeingOpened();
  // Static: the handler's stack is small. A fault in the crash flush comes back here and
  // reports the frames of the first.
  static CrashFrames frames;
  static volatile std::sig_atomic_t captured = 0;
  if (captured == 0) {
    captured = 1;
    captureCrashFrames(frames);
  }
  flushOnce();
  ReportLine line;
  line.add(kMessagePrefix);
  describe(line, "crashed");
  line.add(": ");
  writeAll(hostError(), {line.text, line.size});
  writeAll(hostError(), what);
  writeAll(hostError(), "\n");
  writeFrames(frames);
  endProcess(kExitCrashed);
}

namespace {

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

void reportPluginExit(const char* how) {
  removeCopyBeingOpened();
  flushOnce();
  ReportLine message;
  describe(message, "called ", how);
  if (exitReport != nullptr) exitReport(message.text);
  ReportLine line;
  line.add(kMessagePrefix);
  line.add({message.text, message.size});
  line.add("\n");
  writeAll(hostError(), {line.text, line.size});
  endProcess(kExitCrashed);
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
  writeAll(hostError(), line);
}

void installCrashHandlers() {
  std::atexit(onExit);
#if defined(SCOREWARP_HAVE_QUICK_EXIT)
  std::at_quick_exit(onQuickExit);
#endif
#if !defined(SCOREWARP_SANITIZED)
  prepareCrashFrames();
  installPlatformCrashHandlers();
#endif
}

}  // namespace sim
