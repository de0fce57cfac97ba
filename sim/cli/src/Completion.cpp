/*
 * Splits the line before the typed word into words, then asks the console, argument by argument,
 * which kind of word comes next and filters that kind's names by the typed prefix. A nested line
 * restarts this on the remaining words.
 */
#include "Completion.h"

#include <algorithm>
#include <span>
#include <utility>

#include "console/Console.h"
#include "console/Keys.h"

namespace sim {

namespace {

// The views point into `line`, so its text must outlive them.
std::vector<std::string_view> wordsOf(std::string_view line) {
  std::vector<std::string_view> words;
  for (std::size_t at = 0;;) {
    at = line.find_first_not_of(" \t", at);
    if (at == std::string_view::npos) return words;
    // A last word with no blank after it gives npos, cut here to the line's size.
    std::size_t end = std::min(line.find_first_of(" \t", at), line.size());
    words.push_back(line.substr(at, end - at));
    at = end;
  }
}

// The names, sorted, that start with the typed part.
Completions matching(std::vector<std::string> names, std::string_view typed) {
  std::erase_if(names, [typed](const std::string& name) { return !name.starts_with(typed); });
  return {.words = std::move(names), .fileNames = false};
}

Completions completeWords(const Console& console, std::span<const std::string_view> before,
                          std::string_view word) {
  if (before.empty()) return matching(console.argumentNames(ArgumentKind::Name), word);
  const std::string command(before[0]);
  const std::span<const std::string_view> args = before.subspan(1);
  // The words from a Line argument on are a line of their own (the line `bind KEY` binds).
  ArgumentKind kind = ArgumentKind::Text;
  // The pass at `args.size()` gives the kind of the word being typed. After `bind KEY`, pass 1
  // finds Line and recurses with no words, which offers first-word names.
  for (std::size_t at = 0; at <= args.size(); ++at) {
    kind = console.argumentKind(command, args.first(at));
    if (kind == ArgumentKind::Line) return completeWords(console, args.subspan(at), word);
  }
  if (kind == ArgumentKind::File) return {.words = {}, .fileNames = true};
  return matching(console.argumentNames(kind, command), word);
}

}  // namespace

Completions complete(const Console& console, std::string_view before, std::string_view word) {
  const std::vector<std::string_view> words = wordsOf(before);
  return completeWords(console, words, word);
}

}  // namespace sim
