// Random console lines into the host with the plug-in loaded.
#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "CheckList.h"
#include "console/Keys.h"
#include "console/LineParser.h"
#include "text/Escape.h"

namespace sim::check {

namespace {

// A random argument: a small number, a key name, a name the console knows, or text.
std::string randomWord(Subject& s, const std::vector<std::string>& names) {
  const auto keys = keyNames();
  switch (s.pick(6)) {
    case 0:
      return std::to_string(static_cast<int>(s.pick(60)) - 10);
    case 1:
      return numberText(static_cast<float>(s.pick(2000)) / 7.0f - 100.0f);
    case 2:
      return std::string(keys[s.pick(keys.size())]);
    case 3:
      return names[s.pick(names.size())];
    case 4:
      return quoteWord(names[s.pick(names.size())] + " " + std::string(keys[s.pick(keys.size())]));
    default: {
      std::string text;
      for (std::size_t i = s.pick(8); i > 0; --i) text += static_cast<char>(' ' + s.pick(95));
      return text;
    }
  }
}

}  // namespace

// Guards against a plug-in that crashes, hangs or keeps a handle on lines a user may type in
// any order: its own commands and variables and the host's, with random arguments. Refused
// lines are expected; 200 lines per level of strictness.
std::string checkConsoleLines(Subject& s) {
  Simulator& simulator = *s.simulator;
  std::vector<std::string> names;
  for (const auto& [name, command] : simulator.console().commands()) {
    // quit would only end reading, and the expectations change nothing; the rest stays in play,
    // plug-in unload and reload too.
    if (std::ranges::find(kQuitCommands, name) == std::end(kQuitCommands) &&
        std::ranges::find(kExpectCommands, name) == std::end(kExpectCommands)) {
      names.push_back(name);
    }
  }
  for (const std::string& name : simulator.firstPluginVariables()) names.push_back(name);
  const int lines = 200 * s.effort.strictness;
  for (int number = 1; number <= lines; ++number) {
    std::string line = names[s.pick(names.size())];
    for (std::size_t i = s.pick(4); i > 0; --i) {
      line += ' ';
      line += randomWord(s, names);
    }
    simulator.runLine(line);
    const HostBackend& backend = simulator.firstBackend();
    const int held = backend.liveReferences();
    require(held == 0, fmt::format("line {} ({}) left {} handle(s) held: {}", number,
                                   text::quoted(line), held, backend.describeHeld()));
  }
  return fmt::format("{} lines", lines);
}

}  // namespace sim::check
