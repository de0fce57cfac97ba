#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "Subject.h"

namespace sim::check {

// One named check: its row in the list, beside its body. `run` returns a note for its ok line
// (shown in parentheses there), or throws (CheckFailed for a fault it found); it runs on a subject
// that went through `needs` (and what that needs) first.
struct Check {
  const char* name;   // lower-case letters, digits and hyphens, as --only and the report use it
  const char* needs;  // the check that must have passed first; null for none
  const char* description;  // one line, for --list
  // What grows with the strictness N, for --list ("30N random steps"); null when its work is the
  // same at every strictness. A check whose work grows gets --timeout-ms for each 5 levels begun.
  const char* grows;
  std::string (*run)(Subject&);
};

// What is wrong with `checks` as a list to run: a name that is empty, holds another character
// than a lower-case letter, a digit or a hyphen, or comes twice; or a `needs` naming no check
// listed before it (a typo, or a need that would run after the check). Empty when nothing is.
// The list of checks is held to it when it compiles.
constexpr std::string_view listFault(std::span<const Check> checks) {
  for (std::size_t i = 0; i < checks.size(); ++i) {
    const std::string_view name = checks[i].name;
    if (name.empty()) return "a check has no name";
    for (const char c : name) {
      if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) {
        return "a check's name holds another character than a-z, 0-9 and -";
      }
    }
    bool needFound = checks[i].needs == nullptr;
    for (std::size_t j = 0; j < i; ++j) {
      if (name == checks[j].name) return "two checks have one name";
      if (!needFound && std::string_view(checks[i].needs) == checks[j].name) needFound = true;
    }
    if (!needFound) return "a check needs no check listed before it";
  }
  return {};
}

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
