#pragma once

#include <span>
#include <string>
#include <string_view>

#include "Subject.h"

namespace sim::check {

// One named check. `run` returns a note for its ok line (shown in parentheses there), or throws
// (CheckFailed for a fault it found); it runs on a subject that went through `needs` (and what that
// needs) first.
struct Check {
  const char* name;
  const char* needs;        // the check that must have passed first; null for none
  const char* description;  // one line, for --list
  // Its work grows with the strictness: its time limit is --timeout-ms for each 5 levels begun.
  bool grows;
  std::string (*run)(Subject&);
};

// Every check, in the order they run; each one's `needs` comes before it.
std::span<const Check> allChecks();

// Whether the check name `name` matches `pattern`, in which `*` stands for any run of
// characters and `?` for one. Time grows with the product of the lengths at most, however many
// stars the pattern holds.
bool globMatches(std::string_view pattern, std::string_view name);

// The checks of each kind, defined beside their helpers.
std::string checkOpens(Subject& s);
std::string checkExports(Subject& s);
std::string checkRecord(Subject& s);
std::string checkSingleInstance(Subject& s);
std::string checkTeardown(Subject& s);
std::string checkInterfaces(Subject& s);
std::string checkLoad(Subject& s);
std::string checkCommands(Subject& s);
std::string checkVariables(Subject& s);
std::string checkFrames(Subject& s);
std::string checkUiStacks(Subject& s);
std::string checkUiInput(Subject& s);
std::string checkConsoleLines(Subject& s);
std::string checkUnload(Subject& s);
std::string checkReload(Subject& s);
std::string checkCycles(Subject& s);

}  // namespace sim::check
