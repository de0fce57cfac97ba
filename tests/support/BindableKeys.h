#pragma once

#include <string>
#include <vector>

namespace testhost {

// The rows both key selectors of the settings panel offer, in order: the digit row from "One"
// to "Zero", the function keys without F10, the numeric pad and the pad buttons. Written out
// here, apart from the plug-in's own table, so that the tests check that table against it.
inline const std::vector<std::string> kSelectorRows = {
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
    "F7",
    "F8",
    "F9",
    "F11",
    "F12",
    "NumPadOne",
    "NumPadTwo",
    "NumPadThree",
    "NumPadFour",
    "NumPadFive",
    "NumPadSix",
    "NumPadSeven",
    "NumPadEight",
    "NumPadNine",
    "NumPadZero",
    "XboxTypeS_LeftThumbStick",
    "XboxTypeS_RightThumbStick",
    "XboxTypeS_DPad_Up",
    "XboxTypeS_DPad_Left",
    "XboxTypeS_DPad_Right",
    "XboxTypeS_DPad_Down",
    "XboxTypeS_LeftX",
    "XboxTypeS_LeftY",
    "XboxTypeS_RightX",
    "XboxTypeS_RightY",
    "XboxTypeS_X",
    "XboxTypeS_Y",
    "XboxTypeS_A",
};

}  // namespace testhost
