/*
 * Both functions send their text byte by byte through one helper, so control characters look the
 * same in either output.
 */
#include "text/Escape.h"

namespace text {

namespace {

// Appends `c`, a control character written out when it is one.
void appendEscaped(std::string& out, char c) {
  // Where plain char is signed, UTF-8 bytes from 0x80 up would be negative, fall below 0x20 and be
  // escaped.
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x20 && byte != 0x7f) {
    out += c;
    return;
  }
  switch (c) {
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\t':
      out += "\\t";
      break;
    case '\0':
      out += "\\0";
      break;
    default:
      constexpr char kDigits[] = "0123456789abcdef";
      out += "\\x";
      // High nibble first: ESC, 0x1b, becomes `\x1b`.
      out += kDigits[byte >> 4];
      out += kDigits[byte & 0xf];
  }
}

}  // namespace

std::string escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) appendEscaped(out, c);
  return out;
}

std::string quoted(std::string_view text) {
  std::string out = "\"";
  out.reserve(text.size() + 2);
  for (char c : text) {
    // Only the backslash is added here; appendEscaped then appends the character itself.
    if (c == '"' || c == '\\') out += '\\';
    appendEscaped(out, c);
  }
  out += '"';
  return out;
}

}  // namespace text
