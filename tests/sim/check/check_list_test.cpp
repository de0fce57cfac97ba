// The list of checks as it is held when it compiles: each name its own and runnable, each need
// a check listed before it, so that a typo in a row is a build error rather than a crashed run.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "CheckList.h"

namespace {

using sim::check::Check;
using sim::check::listFault;

std::string body(sim::check::Subject&) { return {}; }

constexpr Check row(const char* name, const char* needs) { return {name, needs, "", false, body}; }

// A need spelt wrong is found by the compiler itself.
constexpr Check kTypo[] = {row("load", nullptr), row("commands", "lod")};
static_assert(listFault(kTypo) == "a check needs no check listed before it");
constexpr Check kSound[] = {row("opens", nullptr), row("load", "opens"), row("ui-2", "load")};
static_assert(listFault(kSound).empty());

TEST(CheckList, ARowWhoseNameOrNeedCannotBeRunIsFound) {
  constexpr std::string_view kNeed = "a check needs no check listed before it";
  constexpr std::string_view kCharacter =
      "a check's name holds another character than a-z, 0-9 and -";
  const struct Case {
    std::vector<Check> rows;
    std::string_view fault;
  } cases[] = {
      {{row("load", nullptr), row("commands", "load"), row("unload", "load")}, ""},
      {{row("commands", "load"), row("load", nullptr)}, kNeed},
      {{row("load", "load")}, kNeed},
      {{row("load", nullptr), row("commands", "Load")}, kNeed},
      {{row("load", nullptr), row("commands", "")}, kNeed},
      {{row("load", nullptr), row("load", nullptr)}, "two checks have one name"},
      {{row("load", nullptr), row("", "load")}, "a check has no name"},
      {{row("Load", nullptr)}, kCharacter},
      {{row("ui stacks", nullptr)}, kCharacter},
      {{row("ui\nstacks", nullptr)}, kCharacter},
      {{row("ui_stacks", nullptr)}, kCharacter},
  };
  for (const Case& c : cases) {
    std::string names;
    for (const Check& check : c.rows) names += std::string(check.name) + " ";
    EXPECT_EQ(listFault(c.rows), c.fault) << names;
  }
}

}  // namespace
