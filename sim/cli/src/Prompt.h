#pragma once

namespace sim {

class Simulator;

// The interactive session: reads console lines at a terminal (LineReader.h: editing,
// completion of the console's names, history kept between sessions) and runs each one, until
// end of input (Ctrl-D), `quit` or a signal that stops the run (SIGTERM, SIGHUP: see
// catchStopSignals() of Platform.h). Ctrl-C abandons the line being typed. Called by the command
// line while the plug-in is loaded; whatever the lines did, the session goes on, so it has no
// result. Nothing but the console reaches standard output (see promptStream() of Terminal.h).
void runPrompt(Simulator& simulator);

}  // namespace sim
