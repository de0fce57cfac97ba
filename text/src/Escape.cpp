/*
 * Turns arbitrary text into a single printable line in three styles. Two share a helper that
 * spells out control bytes one at a time. The shell style scans the whole text before writing,
 * because one control character changes the quoting of the entire word.
 */
#include "text/Escape.h"

#include <cstdio>

namespace text {

namespace {

bool plainInShell(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("_@%+=:,./-").find(c) != std::string_view::npos;
}

bool control(char c) {
  // Where char is signed, a UTF-8 byte such as 0xc3 is negative and would pass as below 0x20
  // without this cast.
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7f;
}

// Appends `c`, a control character written out when it is one.
void appendEscaped(std::string& out, char c) {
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
      // High half first: ESC, 0x1b, gives digits 1 and b.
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
    if (c == '"' || c == '\\') out += '\\';
    appendEscaped(out, c);
  }
  out += '"';
  return out;
}

std::string shellWord(std::string_view text) {
  // Empty text is not plain, so it becomes '' instead of vanishing from the command line.
  bool plain = !text.empty();
  bool controls = false;
  for (const char c : text) {
    plain = plain && plainInShell(c);
    controls = controls || control(c);
  }
  if (plain) return std::string(text);
  std::string word = controls ? "$'" : "'";
  for (const char c : text) {
    if (!controls) {
      // Single quotes allow no escapes inside, so a quote closes the string, adds \' and reopens
      // it.
      word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    } else if (c == '\n') {
      word += "\\n";
    } else if (c == '\t') {
      word += "\\t";
    } else if (control(c)) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x",
                    static_cast<unsigned>(static_cast<unsigned char>(c)));
      word += hex;
    } else if (c == '\'' || c == '\\') {
      // Within $'...' a backslash starts an escape, so it needs doubling here.
      word += '\\';
      word += c;
    } else {
      word += c;
    }
  }
  return word + "'";
}

}  // namespace text
