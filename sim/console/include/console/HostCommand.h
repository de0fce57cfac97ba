#pragma once

#include <optional>
#include <string>

#include "console/Console.h"

namespace sim {

// The one way a layer adds a console command of the host's own: the core's commands
// (CoreCommands), and those a layer attached to the simulator brings (the view's
// sim_screenshot and ui_list).
//
// The command is owned by the host (kHostOwner), so that it outlives every plug-in. `usage` is
// the command's words as `help` shows them ("press KEY", "ui_list"), `description` what it
// does. The handler refuses arguments that do not fit the usage with requireUsage, which fails
// the line with "usage: USAGE"; any other fault it throws as sim::Error naming what was wrong,
// before it changes anything, and the line runner prints it after the command's name.
//
// `arguments` are the kinds of its arguments (a key, a variable, a file...), which the prompt
// offers words for; by default each is text.
//
// False, and nothing changes, when a command or variable of that name exists.
bool addHostCommand(Console& console, std::string name, std::string usage, std::string description,
                    Console::CommandHandler handler, ArgumentKinds arguments = {});

// Refuses a host command's arguments unless `fits`: the line fails with the command's usage.
void requireUsage(bool fits);

// A command's argument read as the console reads a number; text that is none is refused:
// "\"TEXT\" is not a number".
float numberArgument(const std::string& text);

// A command's argument read as a whole number, or nothing when it is one but too large either
// way for any range a command takes (the command then names its range); text that is no whole
// number at all is refused: "\"TEXT\" is not a whole number".
std::optional<int> wholeNumberArgument(const std::string& text);

}  // namespace sim
