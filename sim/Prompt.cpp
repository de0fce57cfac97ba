#include "Prompt.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "Simulator.h"

#if SCOREWARP_HAVE_READLINE
#include <readline/history.h>
#include <readline/readline.h>
#endif

namespace sim {

namespace {

constexpr const char* kPrompt = "scorewarp> ";

// One line from the terminal; false at end of input.
bool readLine(std::string& line) {
#if SCOREWARP_HAVE_READLINE
  char* text = readline(kPrompt);
  if (text == nullptr) return false;
  line = text;
  std::free(text);
  if (line.find_first_not_of(" \t") != std::string::npos) add_history(line.c_str());
  return true;
#else
  std::cout << kPrompt << std::flush;
  return static_cast<bool>(std::getline(std::cin, line));
#endif
}

}  // namespace

bool runPrompt(Simulator& simulator) {
  // The greeting goes with the errors: standard output carries only the console.
  std::cerr
      << "Scorewarp simulated host. Type \"help\" for commands, \"quit\" or Ctrl-D to leave.\n";
  bool ok = true;
  std::string line;
  while (!simulator.quitRequested() && readLine(line)) {
    ok = simulator.runLine(line) && ok;
  }
  std::cout << '\n';
  return ok;
}

}  // namespace sim
