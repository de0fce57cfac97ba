/*
 * Turns GLFW key and mouse button codes into the host's names, with null as the answer for a code
 * that has none. Keys whose codes run without gaps sit in arrays indexed by their distance from
 * the first code; the others are searched for in a table of pairs. Nothing here keeps state, and
 * the names are string literals, so callers such as LiveWindow's onKey can store the bare
 * pointers.
 */
#include "GlfwKeys.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

namespace sim {

namespace {

// Order matters in this and the next three arrays: an element's index is its key code's offset
// from the first code of the run.
constexpr const char* kDigits[] = {"Zero", "One", "Two",   "Three", "Four",
                                   "Five", "Six", "Seven", "Eight", "Nine"};
constexpr const char* kNumPad[] = {"NumPadZero",  "NumPadOne",  "NumPadTwo", "NumPadThree",
                                   "NumPadFour",  "NumPadFive", "NumPadSix", "NumPadSeven",
                                   "NumPadEight", "NumPadNine"};
constexpr const char* kFunction[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                     "F7", "F8", "F9", "F10", "F11", "F12"};
constexpr const char* kLetters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                    "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                    "S", "T", "U", "V", "W", "X", "Y", "Z"};

// Searched from the front by code, so the order is free as long as no code appears twice. Names
// may repeat: both Enter keys give "Enter", so a bind cannot tell them apart.
constexpr std::pair<int, const char*> kOthers[] = {
    {GLFW_KEY_ESCAPE, "Escape"},
    {GLFW_KEY_TAB, "Tab"},
    {GLFW_KEY_GRAVE_ACCENT, "Tilde"},
    {GLFW_KEY_CAPS_LOCK, "CapsLock"},
    {GLFW_KEY_LEFT_SHIFT, "LeftShift"},
    {GLFW_KEY_RIGHT_SHIFT, "RightShift"},
    {GLFW_KEY_LEFT_CONTROL, "LeftControl"},
    {GLFW_KEY_RIGHT_CONTROL, "RightControl"},
    {GLFW_KEY_LEFT_ALT, "LeftAlt"},
    {GLFW_KEY_RIGHT_ALT, "RightAlt"},
    {GLFW_KEY_SPACE, "SpaceBar"},
    {GLFW_KEY_ENTER, "Enter"},
    {GLFW_KEY_KP_ENTER, "Enter"},
    {GLFW_KEY_BACKSPACE, "BackSpace"},
    {GLFW_KEY_INSERT, "Insert"},
    {GLFW_KEY_DELETE, "Delete"},
    {GLFW_KEY_HOME, "Home"},
    {GLFW_KEY_END, "End"},
    {GLFW_KEY_PAGE_UP, "PageUp"},
    {GLFW_KEY_PAGE_DOWN, "PageDown"},
    {GLFW_KEY_PRINT_SCREEN, "PrintScreen"},
    {GLFW_KEY_SCROLL_LOCK, "ScrollLock"},
    {GLFW_KEY_PAUSE, "Pause"},
    {GLFW_KEY_UP, "Up"},
    {GLFW_KEY_DOWN, "Down"},
    {GLFW_KEY_LEFT, "Left"},
    {GLFW_KEY_RIGHT, "Right"},
    {GLFW_KEY_SEMICOLON, "Semicolon"},
    {GLFW_KEY_EQUAL, "Equals"},
    {GLFW_KEY_COMMA, "Comma"},
    {GLFW_KEY_MINUS, "Underscore"},
    {GLFW_KEY_PERIOD, "Period"},
    {GLFW_KEY_SLASH, "Slash"},
    {GLFW_KEY_LEFT_BRACKET, "LeftBracket"},
    {GLFW_KEY_BACKSLASH, "Backslash"},
    {GLFW_KEY_RIGHT_BRACKET, "RightBracket"},
    {GLFW_KEY_APOSTROPHE, "Quote"},
    {GLFW_KEY_NUM_LOCK, "NumLock"},
    {GLFW_KEY_KP_MULTIPLY, "Multiply"},
    {GLFW_KEY_KP_ADD, "Add"},
    {GLFW_KEY_KP_SUBTRACT, "Subtract"},
    {GLFW_KEY_KP_DECIMAL, "Decimal"},
    {GLFW_KEY_KP_DIVIDE, "Divide"},
};

// N is deduced from the array, so the accepted range follows its length: with the 12 names of
// kFunction, GLFW_KEY_F12 (offset 11) is the last match and GLFW_KEY_F13 gives null.
template <std::size_t N>
const char* inRange(int key, int first, const char* const (&names)[N]) {
  // Must come before the indexing: it also turns away codes below the run, such as
  // GLFW_KEY_UNKNOWN, which is -1.
  if (key < first || key >= first + static_cast<int>(N)) return nullptr;
  return names[key - first];
}

}  // namespace

const char* hostKeyName(int key) {
  // The runs do not overlap, so the order of these four tests does not affect the result;
  // GLFW_KEY_3, for one, is 3 past GLFW_KEY_0 and gives "Three".
  if (const char* name = inRange(key, GLFW_KEY_0, kDigits)) return name;
  if (const char* name = inRange(key, GLFW_KEY_KP_0, kNumPad)) return name;
  if (const char* name = inRange(key, GLFW_KEY_F1, kFunction)) return name;
  if (const char* name = inRange(key, GLFW_KEY_A, kLetters)) return name;
  auto found = std::find_if(std::begin(kOthers), std::end(kOthers),
                            [key](const auto& entry) { return entry.first == key; });
  return found != std::end(kOthers) ? found->second : nullptr;
}

const char* hostMouseButtonName(int button) {
  switch (button) {
    case GLFW_MOUSE_BUTTON_LEFT:
      return "LeftMouseButton";
    case GLFW_MOUSE_BUTTON_RIGHT:
      return "RightMouseButton";
    case GLFW_MOUSE_BUTTON_MIDDLE:
      return "MiddleMouseButton";
    case GLFW_MOUSE_BUTTON_4:
      return "ThumbMouseButton";
    case GLFW_MOUSE_BUTTON_5:
      return "ThumbMouseButton2";
    // Buttons from the sixth on have no name, and onMouseButton drops a press that gets null.
    default:
      return nullptr;
  }
}

}  // namespace sim
