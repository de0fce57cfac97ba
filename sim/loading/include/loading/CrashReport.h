#pragma once

#include <string_view>

#include "base/ExitStatus.h"

namespace sim {

// What the host prints when the plug-in's code crashes the process: one line on standard
// error naming the plug-in call that was running, the console line that led to it and the
// signal, then the exit with status kExitCrashed (ExitStatus.h).

// Where the line being run comes from ("demo.sim:12", "-c"); empty between lines. Called by the
// console whenever it changes.
void setCrashLocation(std::string_view location);

// Marks the plug-in call `call` as running (nested calls stack up), until the matching
// leaveCall; the text `call` names must stay valid until then. Called by pluginCall around every
// call into the plug-in.
void enterCall(std::string_view call);
void leaveCall();
// The innermost plug-in call running now, empty when none; safe in a signal handler.
std::string_view runningCall();

// What to do first when a crash is reported: write out what the program still holds in its
// output buffers (standard output is written in blocks), so that the console lines before the
// crash are not lost and come before its report. A best effort: it runs in a signal handler,
// and a fault inside it is reported without it.
void setCrashFlush(void (*flush)());

// The plug-in's code ended the process during a call, or on a thread it started: `how` says by
// which function and with which status ("exit(0)", "quick_exit(4)", "_Exit(6)"). Flushes the
// console as a crash report does, hands the report to the exit report (when one is set), else
// writes "the plug-in called exit(0) in command NAME" on standard error, and ends the process
// with kExitCrashed. Called by the hooks that take over the C library's process ends.
[[noreturn]] void reportPluginExit(const char* how);

// Who reports an end of the process by the plug-in instead of the default line: `report` gets
// the message ("the plug-in called exit(0) in command NAME") and may end the process with a
// status of its own (the in-process checks report it as a failed check); if it returns, the
// default report follows. Null restores the default.
using ExitReport = void (*)(const char* message);
void setExitReport(ExitReport report);

// True while the calling thread runs the plug-in's code: inside a plug-in call (but not in the
// host's code it reached, see HostCodeScope), or on a thread the plug-in started. A crash is
// reported as the plug-in's anywhere inside a plug-in call, the host's code it reached included.
bool inPluginCode();
// While it lives, the host runs its own code on the plug-in's behalf (an SDK call, a host command
// the plug-in runs through executeCommand): inPluginCode() is false, so that the threads the host
// starts meanwhile (the renderer's) are the host's, until a plug-in call inside it (a plug-in
// command that line runs) makes it true again. Made on the host's thread around each SDK call.
class HostCodeScope {
 public:
  HostCodeScope();
  ~HostCodeScope();
  HostCodeScope(const HostCodeScope&) = delete;
  HostCodeScope& operator=(const HostCodeScope&) = delete;

 private:
  int before_;
};
// Marks the calling thread as one the plug-in started: a crash or an end of the process on it
// is the plug-in's, whether or not a plug-in call is running elsewhere.
void markPluginThread();

// Writes "scorewarp-sim: warning: LINE: the plug-in called WHAT in CALL: CONSEQUENCE" on
// standard error (" on a thread it started" in place of " in CALL" on one), escaped, after
// flushing the console when the caller is the main thread. For a call of the plug-in's that the
// host does not carry out as asked (the signal hooks).
void warnPluginCalled(std::string_view what, std::string_view consequence);

// Ends the process with `status` at once, running nothing else: no exit handlers, no hooks.
[[noreturn]] void endProcess(int status);

// Installs the handlers that report a crash during a plug-in call: the crash signals on POSIX
// systems (catchCrashSignals of FatalSignals.h, with the main thread's alternate signal stack),
// the unhandled exception filter and SIGABRT on Windows. A crash outside any plug-in
// call is left to the system's default. Does nothing in a sanitizer build, whose own handlers
// stay in charge. Called once by main, before the plug-in loads.
void installCrashHandlers();

}  // namespace sim
