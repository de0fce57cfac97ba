#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sim {

// A console line split into words.
struct ParsedLine {
  std::vector<std::string> words;
  // Empty when the line parsed; otherwise why it did not (the words are then empty).
  std::string error;
};

// Splits a console line into words at blanks (spaces and tabs). Double quotes group words: the
// quoted text, blanks included, is part of one word, and "" is an empty word. Inside quotes \"
// stands for a quote and \\ for a backslash; a backslash anywhere else is an ordinary character.
// A line whose first non-blank character is # is a comment and has no words. A quote left open
// is an error.
ParsedLine parseLine(std::string_view line);

// The word as a console line would write it: bare when it has no blank, quote or backslash and
// is not empty, else in double quotes with \" and \\ escapes. parseLine reads it back.
std::string quoteWord(std::string_view word);

}  // namespace sim
