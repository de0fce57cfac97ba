#pragma once

namespace sim {

class Simulator;

// The host's commands about the plug-ins it holds, owned by the host: `plugin` (load, unload,
// reload, list) and `togglemenu`. Called once, by addCoreCommands.
void addPluginCommands(Simulator& simulator);

}  // namespace sim
