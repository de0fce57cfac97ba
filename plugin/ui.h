#pragma once

#include <cstdint>

// The key names both key selectors offer, in the host's spelling. Row 9 is "Zero", row 8 is
// "Nine"; there is no row for F10.
inline constexpr int kBindableKeyCount = 38;
extern const char* const bindableKeys[kBindableKeyCount];

// The rows the two selectors show. Module state: they outlive any one instance and change only
// through the selectors, so they always index bindableKeys.
extern std::int32_t scorewarpKeyIndex;
extern std::int32_t cameraKeyIndex;
