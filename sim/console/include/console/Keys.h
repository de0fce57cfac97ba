#pragma once

#include <span>
#include <string>
#include <string_view>

namespace sim {

// The host's names of keys: every key a keyboard, a mouse and a game pad have, in the names
// binds use ("Zero", "F9", "NumPadOne", "XboxTypeS_A"). A bind is keyed by one of these; any
// other text is not a key.
std::span<const std::string_view> keyNames();

// True when `name` is one of keyNames(), compared exactly (names are case-sensitive).
bool isKeyName(std::string_view name);

// What is said of text that is not a key name, with the nearest key names when some are close:
// `"zero" is not a key name (did you mean "Zero"?)`.
std::string notAKeyName(std::string_view text);

}  // namespace sim
