#pragma once

namespace sim {

class Simulator;

// `help`, owned by the host: lists each plug-in's commands and variables apart from the host's,
// or tells what one name does and whose it is. Called once, by addCoreCommands.
void addHelpCommand(Simulator& simulator);

}  // namespace sim
