#pragma once

namespace sim {

class Console;
class Game;

// Adds the game's console commands to `console`, each working on `game`: sim_mode, sim_ball,
// sim_car, sim_goal, sim_target, sim_state and sim_run (console-language.md). Called once by
// the simulator, which owns both and keeps them alive as long as the commands.
void addGameCommands(Console& console, Game& game);

}  // namespace sim
