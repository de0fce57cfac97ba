// The checks that run the plug-in in a simulated host: load, commands, variables, frames,
// unload, reload and load/unload cycles.
#include <fmt/format.h>

#include <cmath>
#include <optional>
#include <vector>

#include "CheckList.h"
#include "console/Keys.h"
#include "console/LineParser.h"
#include "loading/PluginCall.h"
#include "loading/ResidentReason.h"
#include "text/Escape.h"

namespace sim::check {

namespace {

// The values a variable is set to: its bounds, just past them, far past them, between them,
// and random ones around them; for a text variable, random key names and its default.
std::vector<std::string> valuesFor(Subject& s, const pluginsdk::CVarDefinition& definition) {
  std::vector<std::string> values;
  const int randomCount = 2 * s.effort.strictness;
  const auto keys = keyNames();
  if (!definition.hasMin && !definition.hasMax) {
    for (int i = 0; i < randomCount; ++i) values.emplace_back(keys[s.pick(keys.size())]);
    values.emplace_back("");
    values.push_back(definition.defaultValue);
    return values;
  }
  const float low = definition.hasMin ? definition.min : definition.max - 100.0f;
  const float high = definition.hasMax ? definition.max : definition.min + 100.0f;
  for (float v : {low, high, low - 1.0f, high + 1.0f, (low + high) / 2, -1e9f, 1e9f}) {
    values.push_back(numberText(v));
  }
  std::uniform_real_distribution<float> around(low - 10.0f, high + 10.0f);
  for (int i = 0; i < randomCount; ++i) values.push_back(numberText(around(s.random)));
  values.push_back(definition.defaultValue);
  return values;
}

// The value read as the console reads it, a float whatever the locale: a bound a float holds
// only approximately (0.7) is then equal to the value the console clamped to it.
void requireWithinBounds(const Console::Variable& variable, std::string_view after) {
  if (!variable.numeric()) return;
  const pluginsdk::CVarDefinition& d = variable.definition;
  const std::optional<float> value = parseNumber(variable.value);
  require(value.has_value(), fmt::format("{}: {} holds {}, not a number", after, d.name,
                                         text::quoted(variable.value)));
  const bool within = (!d.hasMin || *value >= d.min) && (!d.hasMax || *value <= d.max);
  require(within,
          fmt::format("{}: {} holds {}, outside [{}, {}]", after, d.name, variable.value,
                      d.hasMin ? numberText(d.min) : "", d.hasMax ? numberText(d.max) : ""));
}

}  // namespace

// Guards against an onLoad that throws, reports an error or keeps handles it was given.
std::string checkLoad(Subject& s) {
  s.closeLibrary();
  s.simulator = std::make_unique<Simulator>(s.out, s.err, Simulator::Options{.writeFiles = false});
  if (s.attach) s.attach(*s.simulator);
  hostStep(s, calls::onLoad, "", [&] { return loadStep(s); });
  return {};
}

// Guards against a command that throws or reports an error when run bare in freeplay with the
// plug-in switched on, or keeps a handle once it returns.
std::string checkCommands(Subject& s) {
  Simulator& simulator = *s.simulator;
  // Each variable at its upper bound: an enable switch is then on.
  for (const std::string& name : simulator.firstPluginVariables()) {
    const Console::Variable* variable = simulator.console().findVariable(name);
    if (variable == nullptr || !variable->definition.hasMax) continue;
    const std::string line = name + " " + quoteWord(numberText(variable->definition.max));
    const std::string what = fmt::format("setting {}", name);
    hostStep(s, what, what, [&] { return simulator.runLine(line); });
  }
  simulator.game().mode = Mode::Freeplay;
  const std::vector<std::string> commands = simulator.firstPluginCommands();
  for (const std::string& name : commands) {
    const std::string what = text::quoted(name);
    hostStep(s, what, name, [&] { return simulator.runLine(quoteWord(name)); });
  }
  return commands.empty() ? "no commands" : std::string();
}

// Guards against bounds that exclude their own default, change callbacks that throw or report
// an error for a value the console accepts, and a variable left outside its bounds.
std::string checkVariables(Subject& s) {
  Simulator& simulator = *s.simulator;
  const std::vector<std::string> names = simulator.firstPluginVariables();
  int values = 0;
  for (const std::string& name : names) {
    const Console::Variable* variable = simulator.console().findVariable(name);
    if (variable == nullptr) continue;
    const pluginsdk::CVarDefinition definition = variable->definition;
    require(!definition.hasMin || !definition.hasMax || definition.min <= definition.max,
            fmt::format("{} has its minimum above its maximum", name));
    requireWithinBounds(*variable, "at registration");
    for (const std::string& value : valuesFor(s, definition)) {
      const std::string what = fmt::format("setting {} to {}", name, text::quoted(value));
      hostStep(s, what, what, [&] { return simulator.runLine(name + " " + quoteWord(value)); });
      // A callback may have unregistered or reloaded: look the variable up again.
      const Console::Variable* now = simulator.console().findVariable(name);
      require(now != nullptr, fmt::format("{} went away", what));
      requireWithinBounds(*now, what);
      ++values;
    }
  }
  return fmt::format("{} value(s) in {} variable(s)", values, names.size());
}

// Guards against drawing that throws or keeps handles, in the settings panel and in the
// plug-in's open window.
std::string checkFrames(Subject& s) {
  Simulator& simulator = *s.simulator;
  PluginWindow* window = simulator.firstLibrary()->window();
  std::string toggle;
  if (window != nullptr) {
    toggle = "togglemenu " + quoteWord(window->menuKey());
    hostStep(s, calls::windowOpened, "", [&] { return simulator.runLine(toggle); });
  }
  hostStep(s, "drawing", "", [&] { return simulator.runLine("frame 3"); });
  if (window != nullptr && simulator.windowOpen()) {
    hostStep(s, calls::windowClosed, "", [&] { return simulator.runLine(toggle); });
  }
  return {};
}

// Guards against a plug-in that keeps handles, the console or the game past its unload, or
// whose onUnload throws.
std::string checkUnload(Subject& s) {
  const std::size_t from = s.err.str().size();
  s.simulator->unload();
  // What the plug-in keeps first: the host's warnings about it are errors too.
  requireCleanUnload(s, "unload");
  const std::string error = firstError(s, from);
  require(error.empty(), error);
  return {};
}

// Guards against a library that stays in memory after unload, so that its module state would
// carry over into the next load, and against one that cannot load a second time.
std::string checkReload(Subject& s) {
  Simulator& simulator = *s.simulator;
  if (simulator.loaded()) simulator.unload();
  if (DynamicLibrary::isResident(s.path)) throw CheckFailed(stayedResidentMessage(s.path));
  hostStep(s, "the second onLoad", "", [&] { return loadStep(s); });
  simulator.unload();
  requireCleanUnload(s, "the second unload");
  return {};
}

// Guards against state that builds up from one load to the next (handles, binds, errors that
// come only after many loads): 100 cycles per level of strictness.
std::string checkCycles(Subject& s) {
  Simulator& simulator = *s.simulator;
  const int cycles = 100 * s.effort.strictness;
  requireKeysBound(s, "load 1");
  for (int cycle = 1; cycle <= cycles; ++cycle) {
    const std::size_t from = s.err.str().size();
    simulator.unload();
    requireCleanUnload(s, fmt::format("unload {}", cycle));
    const std::string error = firstError(s, from);
    require(error.empty(), fmt::format("unload {}: {}", cycle, error));
    require(simulator.firstBackend().liveReferences() == 0,
            fmt::format("after unload {} the host holds {} handle(s)", cycle,
                        simulator.firstBackend().liveReferences()));
    const std::string what = fmt::format("load {}", cycle + 1);
    hostStep(s, what, what, [&] { return loadStep(s); });
    requireKeysBound(s, what);
  }
  return fmt::format("{} cycles", cycles);
}

}  // namespace sim::check
