#include "RunPlan.h"

#include <fmt/format.h>

#include <random>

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

bool plainInShell(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("_@%+=:,./-").find(c) != std::string_view::npos;
}

bool control(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7f;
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

std::string shellWord(std::string_view text) {
  bool plain = !text.empty();
  bool controls = false;
  for (const char c : text) {
    plain = plain && plainInShell(c);
    controls = controls || control(c);
  }
  if (plain) return std::string(text);
  std::string word = controls ? "$'" : "'";
  for (const char c : text) {
    if (!controls) {
      word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    } else if (c == '\n') {
      word += "\\n";
    } else if (c == '\t') {
      word += "\\t";
    } else if (control(c)) {
      word += fmt::format("\\x{:02x}", static_cast<unsigned char>(c));
    } else if (c == '\'' || c == '\\') {
      word += '\\';
      word += c;
    } else {
      word += c;
    }
  }
  return word + "'";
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
  return command + " " + shellWord(path);
}

}  // namespace sim::check
