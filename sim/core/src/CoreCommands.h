#pragma once

namespace sim {

class Simulator;

// Registers the host's own console commands, owned by the host (they outlive every plug-in):
// console (help, echo, toggle, quit), binds (bind, unbind, binds, press), plug-in (plugin
// load|unload|reload), UI (togglemenu, frame, ui_*) and game (sim_*). Called once, by the
// Simulator's constructor; the handlers use `simulator` for as long as it lives. A handler
// refuses bad arguments by throwing sim::Error before it changes anything.
void addCoreCommands(Simulator& simulator);

}  // namespace sim
