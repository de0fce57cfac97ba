#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "CheckList.h"
#include "check/Checks.h"

namespace sim::check {

// One check of a run as it is to run: its row in the list, the seed of its pass, and which
// pass (0 for the first) it belongs to.
struct PlannedCheck {
  std::size_t index;
  std::uint64_t seed;
  int pass;
};

// The checks of a whole run, in the order they run: `repeat` passes over the chosen checks, the
// first with `seed` and each next with the seed after (wrapping past the largest). A pass runs
// the checks in the list's order, or with `randomise` in an order drawn from its seed in which a
// chosen check still comes after every chosen check it needs, directly or through others.
std::vector<PlannedCheck> planRun(std::span<const Check> checks, const std::vector<bool>& chosen,
                                  std::uint64_t seed, int repeat, bool randomise);

// The command line that repeats the check `name` alone, as it ran with `seed`: its strictness,
// and its time limit and in-process mode where they were not the defaults, then the plug-in's
// path as one shell word (after `--` when it starts with a hyphen).
std::string repeatCommand(const std::string& path, std::string_view name, std::uint64_t seed,
                          const CheckOptions& options);

}  // namespace sim::check
