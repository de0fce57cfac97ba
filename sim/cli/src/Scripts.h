#pragma once

#include <istream>
#include <memory>
#include <streambuf>
#include <string>
#include <vector>

#include "Options.h"
#include "base/Error.h"

namespace sim {

class Simulator;

// The descriptor of standard input, which a stop signal ends a read of.
inline constexpr int kStandardInput = 0;

// A script, or standard input, could not be read: the message names it and the system's reason
// ("cannot read script "a.sim": No such file or directory").
class InputError : public Error {
 public:
  InputError(const std::string& path, int error);
};

// A script file opened for the run: the stream its lines are read from, and the descriptor a
// stop signal ends a read of (-1 where the platform names none).
struct Script {
  std::unique_ptr<std::streambuf> buffer;
  std::istream stream{nullptr};
  int fd = -1;
};

// The script files of `options.sources` ("-f FILE", not standard input), opened in their order
// before the plug-in loads, so that a missing one is refused as a wrong option would be. Throws
// InputError for the first that is a directory or cannot be opened.
std::vector<std::unique_ptr<Script>> openScripts(const CommandLineOptions& options);

// True once no more lines may run: `quit` or `exit` ran, a signal asked the run to stop, or a
// write to the console's streams failed (nobody would see the rest).
bool stopped(Simulator& simulator);

// Runs every line of `in`, the script `path` ("-" for standard input), read from descriptor
// `fd` (-1 when unknown), until the input ends or the run stops; false when any failed. A line
// over the length limit is refused as a failed line. Throws InputError when reading fails.
// The console's streams are flushed whenever the next read would wait (see LineInput).
bool runScript(Simulator& simulator, std::istream& in, int fd, const std::string& path);

}  // namespace sim
