#include "RunPlan.h"

#include <fmt/format.h>

#include <random>

#include "text/Escape.h"

namespace sim::check {

namespace {

std::size_t indexOf(std::span<const Check> checks, std::string_view name) {
  for (std::size_t i = 0; i < checks.size(); ++i) {
    if (name == checks[i].name) return i;
  }
  return checks.size();
}

// The chosen checks of one pass, in the order they run.
std::vector<std::size_t> passOrder(std::span<const Check> checks, const std::vector<bool>& chosen,
                                   std::uint64_t seed, bool randomise) {
  std::vector<std::size_t> drawn;
  for (std::size_t i = 0; i < checks.size(); ++i) {
    if (chosen[i]) drawn.push_back(i);
  }
  if (!randomise) return drawn;
  // Fisher-Yates with the engine's own numbers, which the standard fixes, so that a seed gives
  // the same order with every standard library (std::shuffle's steps are its own).
  std::mt19937_64 random(seed);
  for (std::size_t i = drawn.size(); i > 1; --i) {
    std::swap(drawn[i - 1], drawn[static_cast<std::size_t>(random() % i)]);
  }
  // Each drawn check is placed after what it needs: its needs are placed first, the chosen among
  // them reported there, the others (which run unreported in its process) only passed through.
  std::vector<bool> placed(checks.size(), false);
  std::vector<std::size_t> order;
  const auto place = [&](auto& self, std::size_t i) -> void {
    if (i >= checks.size() || placed[i]) return;
    placed[i] = true;
    if (checks[i].needs != nullptr) self(self, indexOf(checks, checks[i].needs));
    if (chosen[i]) order.push_back(i);
  };
  for (const std::size_t i : drawn) place(place, i);
  return order;
}

}  // namespace

std::vector<PlannedCheck> planRun(std::span<const Check> checks, const std::vector<bool>& chosen,
                                  std::uint64_t seed, int repeat, bool randomise) {
  std::vector<PlannedCheck> plan;
  for (int pass = 0; pass < repeat; ++pass) {
    const std::uint64_t passSeed = seed + static_cast<std::uint64_t>(pass);
    for (const std::size_t i : passOrder(checks, chosen, passSeed, randomise)) {
      plan.push_back({i, passSeed, pass});
    }
  }
  return plan;
}

std::string repeatCommand(const std::string& path, std::string_view name, std::uint64_t seed,
                          const CheckOptions& options) {
  std::string command = fmt::format("scorewarp-sim --check --only={} --seed={} --strictness={}",
                                    name, seed, options.strictness);
  if (options.timeoutMs != CheckOptions{}.timeoutMs) {
    command += fmt::format(" --timeout-ms={}", options.timeoutMs);
  }
  if (options.inProcess) command += " --in-process";
  if (path.starts_with('-')) command += " --";
  return command + " " + text::shellWord(path);
}

}  // namespace sim::check
