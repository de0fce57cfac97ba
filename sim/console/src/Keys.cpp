/*
 * Answers which key names exist from one fixed table, kept in two orders: grouped by kind for
 * listing, and sorted for lookup. The sorted copy is derived from the grouped table, so a new name
 * is added in one place. Both are constants, so the functions need no set-up and no order of
 * calls.
 */
#include "console/Keys.h"

#include <algorithm>
#include <array>

#include "base/Suggest.h"
#include "text/Escape.h"

namespace sim {

namespace {

// The size is written out and must match the list: an extra name does not compile, but a missing
// one leaves an empty entry at the end, and isKeyName would then accept an empty string.
constexpr std::array<std::string_view, 127> kKeyNames = {
    // Letters.
    "A",
    "B",
    "C",
    "D",
    "E",
    "F",
    "G",
    "H",
    "I",
    "J",
    "K",
    "L",
    "M",
    "N",
    "O",
    "P",
    "Q",
    "R",
    "S",
    "T",
    "U",
    "V",
    "W",
    "X",
    "Y",
    "Z",
    // The digit row, in keyboard order.
    "One",
    "Two",
    "Three",
    "Four",
    "Five",
    "Six",
    "Seven",
    "Eight",
    "Nine",
    "Zero",
    // Function keys.
    "F1",
    "F2",
    "F3",
    "F4",
    "F5",
    "F6",
    "F7",
    "F8",
    "F9",
    "F10",
    "F11",
    "F12",
    // Editing, whitespace and modifiers.
    "Escape",
    "Tab",
    "Tilde",
    "CapsLock",
    "LeftShift",
    "RightShift",
    "LeftControl",
    "RightControl",
    "LeftAlt",
    "RightAlt",
    "SpaceBar",
    "Enter",
    "BackSpace",
    "Insert",
    "Delete",
    "Home",
    "End",
    "PageUp",
    "PageDown",
    "PrintScreen",
    "ScrollLock",
    "Pause",
    // Arrows.
    "Up",
    "Down",
    "Left",
    "Right",
    // Punctuation.
    "Semicolon",
    "Equals",
    "Comma",
    "Underscore",
    "Period",
    "Slash",
    "LeftBracket",
    "Backslash",
    "RightBracket",
    "Quote",
    // Numeric pad.
    "NumLock",
    "NumPadZero",
    "NumPadOne",
    "NumPadTwo",
    "NumPadThree",
    "NumPadFour",
    "NumPadFive",
    "NumPadSix",
    "NumPadSeven",
    "NumPadEight",
    "NumPadNine",
    "Multiply",
    "Add",
    "Subtract",
    "Decimal",
    "Divide",
    // Mouse.
    "LeftMouseButton",
    "RightMouseButton",
    "MiddleMouseButton",
    "ThumbMouseButton",
    "ThumbMouseButton2",
    "MouseScrollUp",
    "MouseScrollDown",
    // Game pad.
    "XboxTypeS_A",
    "XboxTypeS_B",
    "XboxTypeS_X",
    "XboxTypeS_Y",
    "XboxTypeS_LeftShoulder",
    "XboxTypeS_RightShoulder",
    "XboxTypeS_LeftTrigger",
    "XboxTypeS_RightTrigger",
    "XboxTypeS_Start",
    "XboxTypeS_Back",
    "XboxTypeS_LeftThumbStick",
    "XboxTypeS_RightThumbStick",
    "XboxTypeS_DPad_Up",
    "XboxTypeS_DPad_Down",
    "XboxTypeS_DPad_Left",
    "XboxTypeS_DPad_Right",
    "XboxTypeS_LeftX",
    "XboxTypeS_LeftY",
    "XboxTypeS_RightX",
    "XboxTypeS_RightY",
};

}  // namespace

// The span views static storage, so it stays valid for the whole run.
std::span<const std::string_view> keyNames() { return kKeyNames; }

// The same names in order, sorted when compiled: a lookup needs no table built at start-up.
constexpr auto kSortedKeyNames = [] {
  std::array<std::string_view, kKeyNames.size()> sorted = kKeyNames;
  // Plain character order, the one binary_search relies on below: F1, F10, F11, F12, F2.
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}();

bool isKeyName(std::string_view name) {
  // The match is exact and case-sensitive: "SpaceBar" is found, "spacebar" is not.
  return std::binary_search(kSortedKeyNames.begin(), kSortedKeyNames.end(), name);
}

// Only words the message; it does not test the text, so the caller checks isKeyName first.
std::string notAKeyName(std::string_view text) {
  return text::quoted(text) + " is not a key name" + didYouMean(text, kKeyNames);
}

}  // namespace sim
