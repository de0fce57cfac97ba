/*
 * Splits a line into words and quotes a word so that it survives that split: parseLine on
 * quoteWord's result gives back the same single word. Both must therefore agree on blanks, quotes,
 * backslashes and '#'.
 */
#include "console/LineParser.h"

namespace sim {

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

ParsedLine parseLine(std::string_view line) {
  ParsedLine result;
  std::size_t i = 0;
  while (i < line.size() && isBlank(line[i])) ++i;
  if (i < line.size() && line[i] == '#') return result;

  std::string word;
  bool inWord = false;  // a word has started, possibly an empty quoted one
  bool quoted = false;
  for (; i < line.size(); ++i) {
    char c = line[i];
    if (quoted) {
      if (c == '"') {
        quoted = false;
      } else if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
        // Skips the backslash and keeps the escaped character; before any other character a
        // backslash is ordinary text.
        word += line[++i];
      } else {
        word += c;
      }
    } else if (isBlank(c)) {
      if (inWord) result.words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else if (c == '"') {
      // A quote may open inside a word: a"b c"d is the one word ab cd.
      quoted = true;
      inWord = true;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (quoted) return ParsedLine{{}, "unterminated quote"};
  if (inWord) result.words.push_back(std::move(word));
  return result;
}

std::string quoteWord(std::string_view word) {
  // Left bare, an empty word would vanish and a leading '#' could turn the line into a comment.
  bool bare = !word.empty() && word.front() != '#';
  for (char c : word) {
    if (isBlank(c) || c == '"' || c == '\\') bare = false;
  }
  if (bare) return std::string(word);
  std::string out = "\"";
  for (char c : word) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

}  // namespace sim
