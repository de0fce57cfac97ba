#pragma once

namespace sim {

class Console;

// Registers the console's expectations, which a script states to test the plug-in it loads:
// `expect VAR VALUE` (the variable holds VALUE) and `expect_line TEXT` (a line equal to TEXT was
// printed since the previous expect_line). One that does not hold fails its line, as any
// failing line does, with what was expected and what was found.
void addExpectCommands(Console& console);

}  // namespace sim
