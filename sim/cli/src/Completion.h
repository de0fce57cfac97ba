#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sim {

class Console;

// What may finish the word being typed at the prompt.
struct Completions {
  std::vector<std::string> words;  // sorted; each starts with the typed part
  bool fileNames = false;          // the word is a file name: the line editor completes it
  bool operator==(const Completions&) const = default;
};

// The completions of `word`, the part of a word typed so far, when the line before it is
// `before` (the words already typed, separated by blanks). A line's first word is a command or
// variable name; any other word is what the console says the command takes there
// (Console::argumentKind): the names of that kind `console` has at the time of the call, or a
// file name, which the line editor completes. Where the command takes a line (`bind KEY LINE`),
// the words from there are completed as a line of their own. Text has no completions.
Completions complete(const Console& console, std::string_view before, std::string_view word);

}  // namespace sim
