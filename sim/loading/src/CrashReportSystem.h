#pragma once

#include <cstddef>

namespace sim {

// What each platform's crash report file (CrashReportPosix.cpp, CrashReportWindows.cpp) gives
// the shared one, CrashReport.cpp, and what it takes from it. All of it safe in a signal
// handler.

// Installs the platform's handlers that call reportCrash (fatal signals, on an alternate stack;
// the unhandled exception filter and SIGABRT). Not called in a sanitizer build.
void installPlatformCrashHandlers();

// When the plug-in's code is running: writes its report, ending with `what` ("SIGSEGV
// (segmentation fault)", "access violation"), and ends the process with kExitCrashed.
// Otherwise returns, for the system's default to follow.
void reportCrash(const char* what);

// Bounds what is left of a crash report (naming its frames) to a few seconds: past them the
// process ends with kExitCrashed as the report would have. Where there is no such bound
// (Windows, which names no frames), nothing.
void boundCrashReport();

}  // namespace sim
