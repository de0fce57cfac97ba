#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace sim {

// The UTF-8 path of the file `fileName` in the running executable's folder; `fileName` alone
// when the platform cannot say where the executable is.
std::string besideExecutable(const std::string& fileName);

// The path of a file the program ships with (its default plug-in, its off-screen renderer):
// beside the running executable, as the build tree lays it out, else in the folder an
// installed tree keeps such libraries in (SCOREWARP_INSTALLED_LIBRARY_FOLDER, relative to the
// executable's folder); the one beside the executable when neither exists.
std::string shippedFile(const std::string& fileName);

// The folder the run started in, noted at the first call (main calls it first thing), before any
// plug-in code runs: a plug-in may change the working folder, and a path the user gave still
// means what it meant where the run started.
const std::filesystem::path& startFolder();

// The UTF-8 path `path` as the user meant it: unchanged when empty or from a root (absolute, or on
// Windows from the current drive's root), else joined to startFolder(). Applied where a path is
// taken in (options, console command arguments).
std::string fromStartFolder(const std::string& path);

// True when standard input is a terminal (the command line then starts the interactive prompt).
bool standardInputIsTerminal();

// ---- The process's standard streams and the signals that end a run (POSIX; on Windows these
// do nothing and no signal is caught).

// Takes the numbers 0, 1 and 2 of standard streams the program was started without, so that
// no file the host (or the plug-in) opens later becomes standard output and receives the
// console. Each is /dev/null opened the other way round: a closed standard output or error
// stays one that every write fails on, and a closed standard input one that every read fails
// on, as before. Called first thing in main.
void reserveStandardStreams();

// Makes the host's own copies of descriptors 1 and 2, above 2 and closed in any program the
// process starts (close-on-exec; on Windows, not inheritable), which the console and the host's
// messages are written to from then on (hostOutput, hostError): a plug-in that reopens, replaces
// or closes its standard output or error takes neither with it. Called first thing in main,
// after reserveStandardStreams, so that a stream closed at start stays one that fails.
void keepStandardStreams();

// The descriptor the host writes its console to (hostOutput) and its messages and crash
// reports to (hostError): the copies keepStandardStreams made, or 1 and 2 before it or where
// no copy could be made. Safe in a signal handler.
int hostOutput();
int hostError();

// Writes all of `bytes` to descriptor `fd`, going on after a write a signal interrupted; false,
// with errno set (EIO when the system wrote nothing and said nothing), when a write fails. Only
// the system's write: safe in a signal handler. The one way the host writes to a descriptor.
bool writeAll(int fd, std::string_view bytes);

// A write to a pipe nobody reads fails (EPIPE) instead of ending the process with SIGPIPE, so
// that the run can report it with its own status. Programs the plug-in starts get the default
// back: the signal is caught by a handler that does nothing, not ignored.
void catchBrokenPipe();

// From this call on, SIGINT, SIGTERM and SIGHUP no longer end the process: the first one is
// recorded for stopSignal() and ends a read the line runner is waiting in (see
// StopEndsReadOf); the runner stops, the plug-in is unloaded and the program exits with
// 128 + the signal's number. Everything else the process waits in goes on. Every other signal
// whose default would end the process (SignalUse::EndsRun: SIGALRM, SIGUSR1, the real-time
// signals...) is caught the same way.
void catchStopSignals();

// The handler catchStopSignals gave the stop signals, for a signal the plug-in gives back its
// default (the plug-in's signal hooks); null before catchStopSignals and on Windows.
using StopHandler = void (*)(int);
StopHandler stopHandler();

// The signal that asked the run to stop; 0 while none has come.
int stopSignal();

// The signal that asks the running line to stop between its frames or game steps: the stop
// signal, else one passed to interruptLine() since the last clearLineInterrupt(); 0 when none.
int lineStopSignal();

// Asks the running line to stop as a stop signal does, but leaves the run going: the prompt's
// Ctrl-C. Safe to call from a signal handler, on every platform.
void interruptLine(int signal);

// Forgets an interruptLine() the line it was meant for has handled, or that came between lines.
void clearLineInterrupt();

// While one lives, a stop signal also ends a read of descriptor `fd`, whether it is waiting
// already or about to start: the handler puts /dev/null in the descriptor's place, whose read
// ends at once. Whoever reads checks stopSignal() after the read to tell that end from the
// input's own. One at a time.
class StopEndsReadOf {
 public:
  explicit StopEndsReadOf(int fd);
  ~StopEndsReadOf();
  StopEndsReadOf(const StopEndsReadOf&) = delete;
  StopEndsReadOf& operator=(const StopEndsReadOf&) = delete;
};

}  // namespace sim
