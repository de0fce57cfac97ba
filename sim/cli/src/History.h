#pragma once

#include <filesystem>
#include <string>

namespace sim {

// The file the prompt keeps its history in between sessions: `$XDG_STATE_HOME/scorewarp/history`,
// or `$HOME/.local/state/scorewarp/history` when XDG_STATE_HOME is unset, empty or not an
// absolute path. Empty when neither gives an absolute folder: no history is kept.
// Either argument may be null (the variable is unset).
std::filesystem::path historyFile(const char* xdgStateHome, const char* home);

// historyFile() of this process's environment.
std::filesystem::path historyFile();

// Creates the folders of `file` and the file itself when they are missing, so that lines can
// be appended to it. Returns why it cannot, naming the file, or nothing when the file is ready:
// a history that cannot be kept is a warning, never a failure of the session. A `file` that is
// not a regular file (a FIFO, a device, a folder) is refused without being opened for long.
std::string prepareHistoryFile(const std::filesystem::path& file);

}  // namespace sim
