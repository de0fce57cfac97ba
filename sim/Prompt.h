#pragma once

namespace sim {

class Simulator;

// The interactive prompt: reads console lines at a terminal, with line editing and history,
// until end of input or `quit`. False when any line failed.
bool runPrompt(Simulator& simulator);

}  // namespace sim
