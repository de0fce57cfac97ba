/*
 * Works out where the prompt's history is kept and makes sure that file can be written.
 */
#include "History.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace sim {

namespace {

// An absolute folder named by an environment variable; empty otherwise.
std::filesystem::path absoluteFolder(const char* value) {
  if (value == nullptr) return {};
  std::filesystem::path folder(value);
  return folder.is_absolute() ? folder : std::filesystem::path();
}

}  // namespace

// A relative XDG_STATE_HOME counts as unset: "state" with HOME "/home/u" gives
// /home/u/.local/state/scorewarp/history. The result is empty when neither variable holds an
// absolute folder.
std::filesystem::path historyFile(const char* xdgStateHome, const char* home) {
  std::filesystem::path state = absoluteFolder(xdgStateHome);
  if (state.empty()) {
    std::filesystem::path homeFolder = absoluteFolder(home);
    if (homeFolder.empty()) return {};
    state = homeFolder / ".local" / "state";
  }
  return state / "scorewarp" / "history";
}

std::filesystem::path historyFile() {
  return historyFile(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

std::string prepareHistoryFile(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) return "cannot create " + file.parent_path().string() + ": " + ec.message();
  // Append mode creates a missing file and keeps the lines of an existing one; an empty result
  // means success.
  std::ofstream touch(file, std::ios::app);
  if (!touch) return "cannot write " + file.string();
  return {};
}

}  // namespace sim
