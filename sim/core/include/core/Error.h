#pragma once

#include <stdexcept>

namespace sim {

// The one way the simulated host reports a failure that a user (a typed line, a script, an
// option, a plug-in file) can cause:
//
// - the code that finds the fault throws sim::Error, or a type derived from it, whose message
//   is the single line the user sees: what was wrong, naming the word, file or field;
// - nothing changes before the throw: a refused input leaves the host's state as it was;
// - exactly two places catch and report: the console, which prints the message and fails the
//   line being run (the run ends with status 1), and the command line, which prints it and
//   ends with the status documented in --help.
//
// Inner layers return values, never a success flag plus an out-parameter, and never print a
// message themselves before returning false.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace sim
