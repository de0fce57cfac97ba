/*
 * Gives the checks their shared steps: closing the library they opened themselves, running a step
 * in the simulated host, and testing what a load or unload left behind. Faults surface as
 * CheckFailed, thrown through require or directly by hostStep. hostStep reads the host's error
 * buffer and handle counts around a step, so loadStep turns a refused load into console output and
 * a false result. The unload and key tests read the simulator's state as it stands, so they belong
 * after the step they judge.
 */
#include "Subject.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

#include "base/MessagePrefix.h"
#include "console/Keys.h"
#include "console/LineParser.h"
#include "loading/PluginCall.h"

namespace sim::check {

void require(bool condition, std::string_view reason) {
  if (!condition) throw CheckFailed(std::string(reason));
}

void Subject::closeLibrary() {
  if (!library.isOpen()) return;
  // A throw here is left to the checks that call these on purpose (teardown, unload): this is
  // the cleanup after whichever check ran, and must not fail it.
  try {
    pluginCall(calls::deleteMe, [&] {
      instance.reset();
      // Runs only if getPlugin was called, and after the host's reference has gone.
      if (created && deleteMe != nullptr) deleteMe();
    });
  } catch (const PluginError&) {
  }
  // No reference may outlive the library, since the code that destroys the instance lives in it.
  instance.reset();
  try {
    pluginCall(calls::libraryDestructors, [&] { library.close(); });
  } catch (const PluginError&) {
  }
  getPlugin = nullptr;
  deleteMe = nullptr;
}

std::string firstError(const Subject& s, std::size_t from) {
  const std::string errors = s.err.str().substr(from);
  // Without a newline, find gives npos and substr keeps the whole text.
  std::string first = errors.substr(0, errors.find('\n'));
  if (first.starts_with(kMessagePrefix)) first.erase(0, kMessagePrefix.size());
  return first;
}

void hostStep(Subject& s, std::string_view what, std::string_view context,
              const std::function<bool()>& step) {
  const std::size_t from = s.err.str().size();
  const HostBackend& backend = s.simulator->firstBackend();
  const int before = backend.liveReferences();
  const std::map<std::uint64_t, int> held = backend.heldReferences();
  const bool ok = step();
  std::string error = firstError(s, from);
  // A step that returns false silently still needs a reason; one that returns true but printed an
  // error fails too.
  if (!ok && error.empty()) error = "failed";
  if (!error.empty()) {
    // The console names a command that threw itself, and the failure of a plug-in's call names
    // its command; say which line it was only otherwise.
    const bool named = context.empty() || error.starts_with(fmt::format("{}: ", context)) ||
                       error.starts_with(fmt::format("plug-in command {} ", context));
    throw CheckFailed(named ? error : fmt::format("{}: {}", context, error));
  }
  // Only the net change counts: from 3 references, 5 afterwards gives 2 and fails, while 2 gives
  // -1 and passes.
  const int added = backend.liveReferences() - before;
  require(added <= 0,
          fmt::format("{} left {} handle(s) held: {}", what, added, backend.describeHeld(held)));
}

bool loadStep(Subject& s) {
  try {
    s.simulator->load(s.path);
    return true;
  } catch (const Error& e) {
    s.simulator->console().error(e.what());
    return false;
  }
}

void requireCleanUnload(Subject& s, std::string_view what) {
  const Simulator::UnloadReport& report = s.simulator->lastUnload();
  require(report.handlesHeld == 0, fmt::format("{} left {} handle(s) held: {}", what,
                                               report.handlesHeld, report.handlesDescribed));
  require(!report.holdsConsoleOrGame,
          fmt::format("the plug-in still holds the console or the game after {}", what));
}

void requireKeysBound(Subject& s, std::string_view after) {
  Simulator& simulator = *s.simulator;
  const std::vector<std::string> commands = simulator.firstPluginCommands();
  const auto& binds = simulator.console().binds();
  for (const std::string& name : simulator.firstPluginVariables()) {
    const Console::Variable* variable = simulator.console().findVariable(name);
    if (variable == nullptr || !isKeyName(variable->value)) continue;
    const auto bound = binds.find(variable->value);
    // Stays empty for an unbound key or a line without words, so the search below finds no such
    // command.
    std::string command;
    if (bound != binds.end()) {
      const std::vector<std::string> words = parseLine(bound->second.line).words;
      if (!words.empty()) command = words.front();
    }
    require(std::find(commands.begin(), commands.end(), command) != commands.end(),
            fmt::format("after {}, {} names the key {}, which runs no plug-in command", after, name,
                        variable->value));
  }
}

}  // namespace sim::check
