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
// `before` (the words already typed, separated by blanks). A line's first word, and the word
// after `help`, is a command or variable name; after `toggle` a variable; after `bind`,
// `unbind` and `press` a key name, and after `bind KEY` a new line; after `plugin` its
// subcommand, and after `plugin load` a file. Names are those of `console` at the time of the
// call. Anything else has no completions.
Completions complete(const Console& console, std::string_view before, std::string_view word);

}  // namespace sim
