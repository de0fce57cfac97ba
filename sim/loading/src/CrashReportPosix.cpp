// The crash report's POSIX side: the crash signals' handler, on an alternate stack, and the
// process's end by the system call.
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "CrashReportSystem.h"
#include "base/FatalSignals.h"
#include "base/Platform.h"
#include "base/SignalUse.h"
#include "loading/CrashReport.h"

namespace sim {

void endProcess(int status) {
  // The system call itself: _exit may be the host's own hook, which would report again.
  for (;;) syscall(SYS_exit_group, status);
}

namespace {

extern "C" void onFatalSignal(int number) {
  reportCrash(describedSignal(number).text);
  // No plug-in call was running: the default takes over, at once, as it would have without
  // this handler (a trap or a raised signal is not retried as a fault is).
  std::signal(number, SIG_DFL);
  raise(number);
}

extern "C" void onReportTooLong(int) { endProcess(kExitCrashed); }

}  // namespace

void boundCrashReport() {
  constexpr unsigned kReportSeconds = 5;
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = onReportTooLong;
  sigaction(SIGALRM, &action, nullptr);
  alarm(kReportSeconds);
}

void installPlatformCrashHandlers() {
  // A crash may be a stack overflow: the handler runs on a stack of its own.
  keepSignalStack();
  // SA_NODEFER: a fault in the crash flush re-enters the handler, which then reports at once.
  catchCrashSignals(onFatalSignal, SA_NODEFER);
}

}  // namespace sim
