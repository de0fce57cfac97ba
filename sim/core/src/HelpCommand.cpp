// `help`: the console's commands and variables, each plug-in's apart under its own heading,
// then the host's own; `help NAME` tells what one does and whose it is.
#include "HelpCommand.h"

#include <fmt/format.h>

#include <string>
#include <vector>

#include "PluginCommands.h"
#include "console/HostCommand.h"
#include "core/Simulator.h"
#include "text/Escape.h"

namespace sim {

namespace {

// What `help NAME` says of a variable: its value, description and the values it takes.
std::string variableHelp(const Console::Variable& variable) {
  const pluginsdk::CVarDefinition& d = variable.definition;
  std::string takes = "text";
  if (d.hasMin && d.hasMax) {
    takes = fmt::format("a number from {} to {}", numberText(d.min), numberText(d.max));
  } else if (d.hasMin) {
    takes = fmt::format("a number, at least {}", numberText(d.min));
  } else if (d.hasMax) {
    takes = fmt::format("a number, at most {}", numberText(d.max));
  }
  return fmt::format("{} = {} - {} ({})", d.name, variable.value, d.description, takes);
}

// Whose a command or variable is, as `help NAME` ends for a plug-in's: "; a command of
// ScorewarpPlugin". The host's own names end with nothing.
std::string whose(const Console& console, Owner owner, const char* kind) {
  if (owner == kHostOwner) return {};
  if (owner == kLeftOwner) return fmt::format("; a {} left by an unloaded plug-in", kind);
  const std::string name = console.ownerName(owner);
  return fmt::format("; a {} of {}", kind, name.empty() ? std::string("a plug-in") : name);
}

void helpOn(Console& console, const std::string& name) {
  if (const Console::Command* command = console.findCommand(name)) {
    console.reply(fmt::format("{} - {}{}", command->usage, command->description,
                              whose(console, command->owner, "command")));
  } else if (const Console::Variable* variable = console.findVariable(name)) {
    console.reply(variableHelp(*variable) + whose(console, variable->owner, "variable"));
  } else {
    throw Error(fmt::format("no command or variable {}", text::quoted(name)));
  }
}

// The commands and variables of `owner`, one line each, under `heading`; nothing when it has
// none.
void listOwned(Console& console, Owner owner, const std::string& heading) {
  std::vector<std::string> lines;
  for (const auto& [name, command] : console.commands()) {
    if (command.owner == owner)
      lines.push_back(fmt::format("{} - {}", command.usage, command.description));
  }
  for (const Console::Variable* variable : console.variableList()) {
    if (variable->owner != owner) continue;
    lines.push_back(fmt::format("{} = {} - {}", variable->definition.name, variable->value,
                                variable->definition.description));
  }
  if (lines.empty()) return;
  console.reply(fmt::format("-- {} --", heading));
  for (const std::string& line : lines) console.reply(line);
}

}  // namespace

void addHelpCommand(Simulator& simulator) {
  Console& console = simulator.console();
  addHostCommand(console, "help", "help [NAME]",
                 "lists the commands and variables, or tells what command or variable NAME does",
                 [&simulator, &console](const CommandArgs& args) {
                   requireUsage(args.size() <= 1);
                   if (args.size() == 1) {
                     helpOn(console, args[0]);
                     return;
                   }
                   for (const auto& slot : simulator.plugins()) {
                     listOwned(
                         console, slot->owner,
                         fmt::format("{} ({})", slot->name, slot->library->info().displayName));
                   }
                   listOwned(console, kHostOwner, "the host");
                   listOwned(console, kLeftOwner, "left by unloaded plug-ins");
                 },
                 {.positions = {ArgumentKind::Name}});
}

}  // namespace sim
