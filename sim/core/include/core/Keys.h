#pragma once

#include <span>
#include <string_view>

namespace sim {

// The host's names of keys: every key a keyboard, a mouse and a game pad have, in the names
// binds use ("Zero", "F9", "NumPadOne", "XboxTypeS_A"). A bind is keyed by one of these; any
// other text is not a key.
std::span<const std::string_view> keyNames();

// True when `name` is one of keyNames(), compared exactly (names are case-sensitive).
bool isKeyName(std::string_view name);

}  // namespace sim
