// The crash report's Windows side: the unhandled exception filter and SIGABRT's handler, and
// the process's end by TerminateProcess.
#include <io.h>
#include <windows.h>

#include <csignal>
#include <cstdlib>

#include "CrashReportSystem.h"
#include "base/Platform.h"
#include "loading/CrashReport.h"

namespace sim {

// TerminateProcess runs no exit handlers, so onExit cannot report the same end a second time.
void endProcess(int status) {
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
  std::abort();  // not reached
}

namespace {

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
    // Codes not listed above, such as a thrown C++ exception's, get this general text.
    default:
      return "unhandled exception";
  }
}

LONG WINAPI onUnhandledException(EXCEPTION_POINTERS* exception) {
  reportCrash(exceptionName(exception->ExceptionRecord->ExceptionCode));
  // reportCrash returns only when it has nothing to report; the search then goes on to the
  // system's default handling.
  return EXCEPTION_CONTINUE_SEARCH;
}

extern "C" void onAbort(int) {
  reportCrash("abort");
  std::signal(SIGABRT, SIG_DFL);
}

}  // namespace

void boundCrashReport() {}

void installPlatformCrashHandlers() {
  SetUnhandledExceptionFilter(onUnhandledException);
  // abort() raises SIGABRT rather than a structured exception, so the filter alone would miss it.
  std::signal(SIGABRT, onAbort);
}

}  // namespace sim
