// The list of checks as it is held when it compiles: each name its own and runnable, each need
// a check listed before it, so that a typo in a row is a build error rather than a crashed run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "CheckList.h"
#include "RunPlan.h"
#include "text/Escape.h"

namespace {

using sim::check::Check;
using sim::check::listFault;

// Fills the function field of the rows built here; the tests read the rows as data and never call
// it themselves.
std::string body(sim::check::Subject&) { return {}; }

// Being constexpr, it builds both the arrays that the compiler checks and the rows of the run-time
// cases. A null `needs` stands for a check that needs nothing.
constexpr Check row(const char* name, const char* needs) {
  return {name, needs, "", nullptr, body};
}

// A need spelt wrong is found by the compiler itself.
constexpr Check kTypo[] = {row("load", nullptr), row("commands", "lod")};
// The fault is compared by its text, so rewording the message in listFault breaks the build here
// until this line follows.
static_assert(listFault(kTypo) == "a check needs no check listed before it");
// Each row needs the one before it, and "ui-2" brings in a hyphen and a digit, which a name may
// hold.
constexpr Check kSound[] = {row("opens", nullptr), row("load", "opens"), row("ui-2", "load")};
static_assert(listFault(kSound).empty());

// The same function as in the assertions above, now called at run time, so that several faulty
// lists can be tried and a failure shows which one.
TEST(CheckList, ARowWhoseNameOrNeedCannotBeRunIsFound) {
  constexpr std::string_view kNeed = "a check needs no check listed before it";
  constexpr std::string_view kCharacter =
      "a check's name holds another character than a-z, 0-9 and -";
  // The needs that fail are one listed too late, a check's own name, one in another case and an
  // empty one. The last is not the same as null: "" is a need that no row meets.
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
    // Joined only for the failure message, to tell the lists apart.
    for (const Check& check : c.rows) names += std::string(check.name) + " ";
    EXPECT_EQ(listFault(c.rows), c.fault) << names;
  }
}

// A list in which `c` needs `b` only through `a`, which a run need not choose.
const Check kChain[] = {row("root", nullptr), row("a", "root"), row("b", "a"),
                        row("c", "b"),        row("d", "root"), row("e", nullptr)};

// The list positions that one pass runs, in the order the plan gives them. They index kChain as a
// whole, so a check that was not chosen leaves a gap in the numbers.
std::vector<std::size_t> passOf(const std::vector<sim::check::PlannedCheck>& plan, int pass) {
  std::vector<std::size_t> order;
  for (const auto& planned : plan) {
    if (planned.pass == pass) order.push_back(planned.index);
  }
  return order;
}

TEST(RunPlan, PassesCountTheSeedUpAndKeepTheListsOrderUnlessRandomised) {
  // One flag for each row of kChain; the false one leaves out "a", through which "b" needs "root".
  const std::vector<bool> chosen = {true, false, true, true, true, true};
  // Starts at the highest seed, so that the second pass has to wrap: UINT64_MAX + 1 is 0 in
  // unsigned arithmetic.
  const auto plan = sim::check::planRun(kChain, chosen, UINT64_MAX, 2, false);
  // Five chosen checks in two passes make ten entries.
  ASSERT_EQ(plan.size(), 10u);
  for (const auto& planned : plan) {
    EXPECT_EQ(planned.seed, planned.pass == 0 ? UINT64_MAX : 0u) << "the seed wraps past the top";
  }
  EXPECT_EQ(passOf(plan, 0), (std::vector<std::size_t>{0, 2, 3, 4, 5}));
  EXPECT_EQ(passOf(plan, 1), passOf(plan, 0));
}

TEST(RunPlan, ARandomOrderRunsEachChosenCheckOnceAfterWhatItNeedsAndFollowsTheSeed) {
  const std::vector<bool> chosen = {true, false, true, true, true, true};
  bool someOrderDiffers = false;
  // Forty seeds, because a single one may happen to give the list's own order or hide a broken
  // rule.
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    const auto plan = sim::check::planRun(kChain, chosen, seed, 1, true);
    std::vector<std::size_t> order = passOf(plan, 0);
    // Gives an iterator into `order`, so two results compare as positions in the run. It looks at
    // the vector as it is at the call, which is why the order checks come before the sort below. A
    // lost check would yield end() and could pass them; the comparison after the sort catches
    // that.
    const auto at = [&](std::size_t i) { return std::find(order.begin(), order.end(), i); };
    // root before all it leads to, b (through a, not chosen) before c.
    for (const std::size_t later : {2u, 3u, 4u}) EXPECT_LT(at(0), at(later));
    // "c" needs "b" directly. "e", at 5, needs nothing and no check needs it, so its place is left
    // open.
    EXPECT_LT(at(2), at(3));
    EXPECT_EQ(sim::check::planRun(kChain, chosen, seed, 1, true).size(), plan.size());
    EXPECT_EQ(passOf(sim::check::planRun(kChain, chosen, seed, 1, true), 0), order)
        << "one seed, two orders";
    // Has to be read before the sort, which puts each order back to 0, 2, 3, 4, 5.
    someOrderDiffers = someOrderDiffers || order != std::vector<std::size_t>{0, 2, 3, 4, 5};
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<std::size_t>{0, 2, 3, 4, 5})) << "a check lost or run twice";
  }
  EXPECT_TRUE(someOrderDiffers) << "no seed changed the order";
}

TEST(RunPlan, TheRepeatLineIsOneShellWordPerArgument) {
  // Plain text stays bare, and a space or a character special to the shell brings single quotes. A
  // single quote inside them closes the quotes, is escaped and opens them again. Control
  // characters need the $'...' form, and an empty argument must stay visible as ''.
  const std::pair<std::string, std::string> words[] = {
      {"build/bin/Plugin-1.so", "build/bin/Plugin-1.so"},
      {"my plugins/a.so", "'my plugins/a.so'"},
      {"it's.so", "'it'\\''s.so'"},
      {"$HOME/*.so", "'$HOME/*.so'"},
      {"", "''"},
      {"line\nbreak\t'\\.so", "$'line\\nbreak\\t\\'\\\\.so'"},
      {std::string("esc\x1b.so"), "$'esc\\x1b.so'"},
  };
  for (const auto& [text, word] : words) EXPECT_EQ(text::shellWord(text), word) << text;

  sim::CheckOptions options;
  options.strictness = 7;
  // The timeout does not appear while it is unset; the second command below shows it once it is.
  EXPECT_EQ(sim::check::repeatCommand("a b.so", "commands", 3, options),
            "scorewarp-sim --check --only=commands --seed=3 --strictness=7 'a b.so'");
  options.timeoutMs = 300;
  options.inProcess = true;
  // The same options object is used on, so strictness 7 is still there. The "--" keeps a file name
  // that starts with a hyphen from being read as an option.
  EXPECT_EQ(sim::check::repeatCommand("-x.so", "load", 1, options),
            "scorewarp-sim --check --only=load --seed=1 --strictness=7 --timeout-ms=300 "
            "--in-process -- -x.so");
}

}  // namespace
