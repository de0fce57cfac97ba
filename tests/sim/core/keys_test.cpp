#include <gtest/gtest.h>

#include "BindableKeys.h"
#include "base/Suggest.h"
#include "console/Keys.h"

namespace sim {
namespace {

// Whatever row a user picks in the plug-in's selectors, the host must take it as a key name,
// or the panel's bind would be refused.
TEST(Keys, EverySelectorRowIsAHostKey) {
  for (const std::string& row : testhost::kSelectorRows) EXPECT_TRUE(isKeyName(row)) << row;
  for (const char* other : {"F10", "Enter", "SpaceBar", "Escape"}) {
    EXPECT_TRUE(isKeyName(other)) << other;
  }
  for (const char* notKey : {"", "zero", "Zero; plugin unload", "F 9", "Nine "}) {
    EXPECT_FALSE(isKeyName(notKey)) << '"' << notKey << '"';
  }
}

// A mistyped key name is answered with the keys it was likely meant to be, and a name far from
// every key with none: a guess that has nothing to do with what was typed only misleads.
TEST(Keys, AMistypedKeyNameIsAnsweredWithTheNearestKeys) {
  struct Case {
    const char* typed;
    const char* message;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"zero", R"("zero" is not a key name (did you mean "Zero"?))"},
           {"NINE", R"("NINE" is not a key name (did you mean "Nine"?))"},
           {"Spacebar", R"("Spacebar" is not a key name (did you mean "SpaceBar"?))"},
           {"Escpae", R"("Escpae" is not a key name (did you mean "Escape"?))"},
           {"LeftShfit", R"("LeftShfit" is not a key name (did you mean "LeftShift"?))"},
           {"F13", R"("F13" is not a key name (did you mean "F1", "F10" or "F11"?))"},
           {"Zero; plugin unload", R"("Zero; plugin unload" is not a key name)"},
           {"Q9", R"("Q9" is not a key name)"},
           {"", R"("" is not a key name)"},
       }) {
    EXPECT_EQ(notAKeyName(c.typed), c.message);
  }
}

// The names suggested: those that differ only in case when there are some, else those within a
// third of the length in edits, a swap of two letters counting one; never more than three, in
// an order that does not depend on the order the names were given in.
TEST(NearestNames, AreTheCloseNamesNearestFirstAtMostThree) {
  struct Case {
    std::string_view typed;
    std::vector<std::string_view> names;
    std::vector<std::string_view> nearest;
  };
  for (const Case& c : std::vector<Case>{
           {"scorwarp", {"scorewarp", "sim_run", "say"}, {"scorewarp"}},
           {"socrewarp", {"sim_run", "scorewarp"}, {"scorewarp"}},
           {"Scorewarp", {"scorewarp", "scorewrap"}, {"scorewarp"}},
           {"speed", {"speeds", "sped", "spend", "seed", "speed_max"}, {"seed", "sped", "speeds"}},
           {"sy", {"say", "sim"}, {"say"}},
           {"ab", {"xy", "a"}, {}},
           {"toggle_cmaera", {"toggle_camera", "toggle"}, {"toggle_camera"}},
           {"unrelated", {"scorewarp", "plugin", "bind"}, {}},
           {"", {"A", "B"}, {}},
       }) {
    std::vector<std::string_view> reversed(c.names.rbegin(), c.names.rend());
    EXPECT_EQ(nearestNames(c.typed, c.names), c.nearest) << c.typed;
    EXPECT_EQ(nearestNames(c.typed, reversed), c.nearest) << c.typed << ", names reversed";
  }
}

}  // namespace
}  // namespace sim
