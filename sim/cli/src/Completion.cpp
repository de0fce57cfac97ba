#include "Completion.h"

#include <algorithm>
#include <array>
#include <span>

#include "console/Console.h"
#include "console/Keys.h"

namespace sim {

namespace {

std::vector<std::string_view> wordsOf(std::string_view line) {
  std::vector<std::string_view> words;
  for (std::size_t at = 0;;) {
    at = line.find_first_not_of(" \t", at);
    if (at == std::string_view::npos) return words;
    std::size_t end = std::min(line.find_first_of(" \t", at), line.size());
    words.push_back(line.substr(at, end - at));
    at = end;
  }
}

// Collects the candidates that start with the typed part.
class Matches {
 public:
  explicit Matches(std::string_view typed) : typed_(typed) {}
  void add(std::string_view candidate) {
    if (candidate.starts_with(typed_)) result_.words.emplace_back(candidate);
  }
  void addVariables(const Console& console) {
    for (const Console::Variable* variable : console.variableList()) {
      add(variable->definition.name);
    }
  }
  void addNames(const Console& console) {
    for (const auto& [name, command] : console.commands()) add(name);
    addVariables(console);
  }
  Completions done() && {
    std::sort(result_.words.begin(), result_.words.end());
    return std::move(result_);
  }

 private:
  std::string_view typed_;
  Completions result_;
};

Completions completeWords(const Console& console, std::span<const std::string_view> before,
                          std::string_view word) {
  Matches matches(word);
  const std::size_t index = before.size();
  const std::string_view command = index > 0 ? before[0] : std::string_view();
  if (index == 0 || (index == 1 && command == "help")) {
    matches.addNames(console);
  } else if (index == 1 && command == "toggle") {
    matches.addVariables(console);
  } else if (index == 1 && (command == "bind" || command == "unbind" || command == "press")) {
    for (std::string_view key : keyNames()) matches.add(key);
  } else if (index >= 2 && command == "bind") {
    return completeWords(console, before.subspan(2), word);  // the bound line
  } else if (index == 1 && command == "plugin") {
    for (std::string_view sub :
         std::array<std::string_view, 4>{"list", "load", "reload", "unload"}) {
      matches.add(sub);
    }
  } else if (index == 2 && command == "plugin" && before[1] == "load") {
    return {.words = {}, .fileNames = true};
  } else if (index == 2 && command == "plugin" &&
             (before[1] == "unload" || before[1] == "reload")) {
    for (const auto& [owner, name] : console.ownerNames()) matches.add(name);
  }
  return std::move(matches).done();
}

}  // namespace

Completions complete(const Console& console, std::string_view before, std::string_view word) {
  const std::vector<std::string_view> words = wordsOf(before);
  return completeWords(console, words, word);
}

}  // namespace sim
