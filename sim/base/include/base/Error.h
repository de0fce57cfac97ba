#pragma once

#include <stdexcept>

namespace sim {

// The one way the simulated host reports a failure that a user (a typed line, a script, an
// option, a plug-in file) can cause:
//
// - the code that finds the fault throws sim::Error, or a type derived from it, whose message
//   is the single line the user sees: what was wrong, naming the word, file or field;
// - nothing changes before the throw: a refused input leaves the host's state as it was;
// - it is caught and reported only where someone is there to see it, each place for a reason
//   of its own:
//   - the line runner (Console::execute) prints it, after the command's name unless it is a
//     PlainError, and fails the line being run: the run ends with kExitFailed (ExitStatus.h);
//   - the command line (CommandLine.cpp), for what happens outside any line (options, scripts
//     that cannot be opened or read, the plug-in's load at start, --screenshot, the checks'
//     options), prints it and ends with the status its --help documents;
//   - the host backend (HostBackend::refusedAsError) reports the refusal of an SDK call the
//     plug-in made as an error of the line being run, since no exception may unwind through
//     the plug-in's code;
//   - the live window (LiveWindow.cpp) prints a picture it cannot write and closes with
//     kExitFailed, since its loop must end and the window close before anyone returns;
//   - the checks' runner (Runner.cpp) makes it the reason a check failed, and a check's host
//     (Subject.cpp) prints a refused load on its console, as the command line would, for the
//     check to read there.
//   Elsewhere a catch only turns one error into another that says more (Simulator::load makes
//   a LoadError a PlainError) and throws on. A plug-in call that throws is a PluginError, and
//   follows the same rule, but for a frame, which reports its fault once the frame is whole,
//   and an unload, which reports each and always completes.
//
// Inner layers return values, never a success flag plus an out-parameter, and never print a
// message themselves before returning false.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A command's failure whose message says everything by itself (a usage line, a plug-in that
// cannot load): the line runner prints it without the command's name in front.
class PlainError : public Error {
 public:
  using Error::Error;
};

}  // namespace sim
