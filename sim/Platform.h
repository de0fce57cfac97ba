#pragma once

#include <string>

namespace sim {

// The UTF-8 path of the file `fileName` in the running executable's folder; `fileName` alone
// when the platform cannot say where the executable is.
std::string besideExecutable(const std::string& fileName);

// True when standard input is a terminal (the command line then starts the interactive prompt).
bool standardInputIsTerminal();

}  // namespace sim
