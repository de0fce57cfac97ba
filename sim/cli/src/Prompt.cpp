#include "Prompt.h"

#include <cstdio>
#include <string>

#include "Completion.h"
#include "LineReader.h"
#include "Terminal.h"
#include "base/Platform.h"
#include "core/Simulator.h"

namespace sim {

namespace {

constexpr const char* kPrompt = "scorewarp> ";

}  // namespace

void runPrompt(Simulator& simulator) {
  std::fputs("Scorewarp simulated host. Type \"help\" for commands, \"quit\" or Ctrl-D to leave.\n",
             promptStream());
  InterruptCatcher interrupts;
  LineReader reader([&simulator](std::string_view before, std::string_view word) {
    return complete(simulator.console(), before, word);
  });
  for (;;) {
    // What the last line wrote is shown before the prompt asks for the next.
    simulator.console().out().flush();
    // Ctrl-D ends the session as quit does.
    const LineReader::Input input = reader.read(kPrompt);
    // A signal that stops the run (SIGTERM, SIGHUP) ends the session as Ctrl-D does.
    if (input.kind == LineReader::Input::End || stopSignal() != 0) return;
    if (input.kind == LineReader::Input::Interrupted) continue;
    const std::string& line = input.text;
    // A Ctrl-C typed before this line was meant for the line being typed, not for this one.
    clearLineInterrupt();
    simulator.runLine(line);
    if (simulator.quitRequested() || stopSignal() != 0) return;
    // A Ctrl-C while the line ran stopped it, if it was long; nothing is left to abandon.
    InterruptCatcher::interrupted();
    clearLineInterrupt();
  }
}

}  // namespace sim
