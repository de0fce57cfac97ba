#include <gtest/gtest.h>

#include "BindableKeys.h"
#include "core/Keys.h"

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

}  // namespace
}  // namespace sim
