#include "CheckList.h"

namespace sim::check {

namespace {

constexpr Check kChecks[] = {
    {"opens", nullptr, "the file opens as a library, its dependencies found", nullptr, checkOpens},
    {"exports", "opens", "exports, getPlugin and deleteMe are exported and the record names them",
     nullptr, checkExports},
    {"record", "exports",
     "the record is for this host, its size and every text pointer within the library", nullptr,
     checkRecord},
    {"single-instance", "record", "getPlugin hands out one instance, unfilled, at one address",
     nullptr, checkSingleInstance},
    {"teardown", "single-instance", "deleteMe drops the instance, twice, and getPlugin makes anew",
     nullptr, checkTeardown},
    {"interfaces", "single-instance", "the settings panel and the window have names to show",
     nullptr, checkInterfaces},
    {"load", "record", "onLoad runs without an error and keeps no handle", nullptr, checkLoad},
    {"commands", "load", "each command runs bare in freeplay without an error or a kept handle",
     nullptr, checkCommands},
    {"variables", "load",
     "each variable takes values inside and outside its bounds, and keeps them in",
     "2N random values per variable", checkVariables},
    {"frames", "load", "the settings panel and the open window draw frames without an error",
     nullptr, checkFrames},
    {"ui-stacks", "load",
     "each draw call leaves Dear ImGui's window, style, colour, font, ID and group stacks as it "
     "found them",
     nullptr, checkUiStacks},
    {"ui-input", "load",
     "random clicks, selector picks and frames; the keys the variables name stay bound",
     "30N random steps", checkUiInput},
    {"console-lines", "load", "random console lines end without a crash or a kept handle",
     "200N random lines", checkConsoleLines},
    {"unload", "load", "onUnload runs without an error and nothing outlives it", nullptr,
     checkUnload},
    {"reload", "load", "the library leaves memory at unload and loads a second time", nullptr,
     checkReload},
    {"cycles", "load", "repeated load and unload cycles, each clean, the keys bound after each",
     "100N load and unload cycles", checkCycles},
};

// A row whose name cannot be run or whose need names no check before it is a build error.
static_assert(listFault(kChecks).empty(),
              "each check has a name of its own, of a-z, 0-9 and -, and needs a check before it");

}  // namespace

// The span views static storage, so pointers to its rows stay valid for the whole run.
std::span<const Check> allChecks() { return kChecks; }

bool globMatches(std::string_view pattern, std::string_view name) {
  constexpr std::size_t kNone = std::string_view::npos;
  std::size_t p = 0;
  std::size_t n = 0;
  // The last star met, and where in `name` the run it stands for ends so far: on a mismatch the
  // star takes one more character and matching goes on after it. An earlier star never needs
  // to take more, as the later one can take anything the earlier would have.
  std::size_t star = kNone;
  std::size_t starEnd = 0;
  while (n < name.size()) {
    // Tested before the literal comparison, so that a `*` in `name` cannot use up the pattern's
    // star as a plain character.
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      starEnd = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (star != kNone) {
      // With `*s` on "ui-stacks", the `s` at index 3 matches but leaves name over, so the star
      // grows until the `s` at index 8 ends both. `starEnd` only rises, which bounds the retries.
      p = star + 1;
      n = ++starEnd;
    } else {
      // No star can take up the difference: `ui` fails on "ui-input" here.
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Pattern left over means no match: `load?` on "load" stops at 4 of 5.
  return p == pattern.size();
}

}  // namespace sim::check
