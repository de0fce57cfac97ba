#pragma once

namespace sim {

class Simulator;

// The host's commands about the plug-ins it holds, owned by the host: `plugin` (load, unload,
// reload, list) and `togglemenu` (PluginCommands.cpp), and `help` (HelpCommand.cpp), which
// lists each plug-in's commands and variables apart from the host's. Called once, by
// addHostCommands.
void addPluginCommands(Simulator& simulator);
void addHelpCommand(Simulator& simulator);

}  // namespace sim
