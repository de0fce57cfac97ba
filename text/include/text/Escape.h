#pragma once

// How the hosts write a text they did not write themselves (a value, a name, a line the
// plug-in logged) so that it stays one line of their own output.

#include <string>
#include <string_view>

namespace text {

// The text with every control character written out, so that it prints as one line and no byte
// of it can pass for a line of its own or move the terminal's cursor: `\n`, `\r`, `\t`, NUL as
// `\0`, the other bytes below 0x20 and 0x7f (ESC, DEL) as `\xNN`. Every other byte, a backslash
// included, stays as it is. Used for the host's own replies and error messages.
std::string escaped(std::string_view text);

// A string in double quotes, with `"` and `\` escaped as `\"` and `\\`, and control characters
// as escaped() writes them: how a trace shows a text argument.
std::string quoted(std::string_view text);

// The text as one word of a POSIX shell's command line, for a line a user copies to run again:
// as it is when it holds only letters, digits and _@%+=:,./-, else in single quotes (a quote
// as '\\''), or as $'...' with \n, \t and \xNN when it holds a control character.
std::string shellWord(std::string_view text);

}  // namespace text
