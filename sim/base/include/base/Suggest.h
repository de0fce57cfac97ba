#pragma once

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <numeric>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/Escape.h"

namespace sim {

// Suggestions for a mistyped name: the known names nearest to it, for the "(did you mean ...?)"
// of an error message. They are worked out only when a name was not found, so plainness comes
// before speed; a name whose length alone puts it too far is never compared.

inline char lowerCase(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

inline bool equalIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, {}, lowerCase, lowerCase);
}

// The edit distance of two names, ignoring case: inserting, deleting or replacing a letter and
// swapping two adjacent letters each count one (the optimal string alignment distance).
inline std::size_t nameDistance(std::string_view a, std::string_view b) {
  // Three rows of the table: the row two back (for a swap), the one before, and this one.
  std::vector<std::size_t> twoBack(b.size() + 1), before(b.size() + 1), row(b.size() + 1);
  std::iota(before.begin(), before.end(), std::size_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t replace = lowerCase(a[i - 1]) == lowerCase(b[j - 1]) ? 0 : 1;
      row[j] = std::min({before[j] + 1, row[j - 1] + 1, before[j - 1] + replace});
      if (i > 1 && j > 1 && lowerCase(a[i - 1]) == lowerCase(b[j - 2]) &&
          lowerCase(a[i - 2]) == lowerCase(b[j - 1])) {
        row[j] = std::min(row[j], twoBack[j - 2] + 1);
      }
    }
    std::swap(twoBack, before);
    std::swap(before, row);
  }
  return before[b.size()];
}

// At most three of `names` close to `typed`, nearest first and in name order among equals.
// When some differ from it only in case, those alone; otherwise those within a third of the
// longer name's length in edits (so a name of one or two letters is never a near miss). Empty
// when none is close.
inline std::vector<std::string_view> nearestNames(std::string_view typed,
                                                  std::span<const std::string_view> names) {
  constexpr std::size_t kMost = 3;
  struct Near {
    std::size_t distance;
    std::string_view name;
  };
  std::vector<Near> near;
  const bool sameButCase = std::ranges::any_of(
      names, [typed](std::string_view name) { return equalIgnoringCase(typed, name); });
  for (std::string_view name : names) {
    if (sameButCase) {
      if (equalIgnoringCase(typed, name)) near.push_back({0, name});
      continue;
    }
    const std::size_t limit = std::max(typed.size(), name.size()) / 3;
    const std::size_t gap =
        std::max(typed.size(), name.size()) - std::min(typed.size(), name.size());
    if (gap > limit) continue;
    const std::size_t distance = nameDistance(typed, name);
    if (distance <= limit) near.push_back({distance, name});
  }
  std::ranges::sort(near, [](const Near& a, const Near& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.name < b.name;
  });
  std::vector<std::string_view> nearest;
  for (const Near& entry : near) {
    if (nearest.size() == kMost) break;
    if (nearest.empty() || nearest.back() != entry.name) nearest.push_back(entry.name);
  }
  return nearest;
}

// ` (did you mean "A"?)`, ` (did you mean "A" or "B"?)` or ` (did you mean "A", "B" or "C"?)`
// for the nearest names, each quoted as messages quote names; empty when none is close.
inline std::string didYouMean(std::string_view typed, std::span<const std::string_view> names) {
  const std::vector<std::string_view> nearest = nearestNames(typed, names);
  if (nearest.empty()) return {};
  std::string text = " (did you mean ";
  for (std::size_t i = 0; i < nearest.size(); ++i) {
    if (i > 0) text += i + 1 == nearest.size() ? " or " : ", ";
    text += text::quoted(nearest[i]);
  }
  return text + "?)";
}

}  // namespace sim
