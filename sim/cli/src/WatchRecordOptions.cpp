#include "WatchRecordOptions.h"

#include <algorithm>

namespace sim {

void refuseRecordAndWatchMismatches(const CommandLineOptions& options) {
  // Only the live window has a session to record.
  if (!options.record.empty() && !options.window) throw OptionError("--record goes with --window");
  // The record holds the lines given before the window; standard input's cannot be read twice.
  for (const auto& source : options.sources) {
    if (!options.record.empty() && source.kind == CommandLineOptions::Source::Script &&
        source.text == "-") {
      throw OptionError("--record takes no -f - (standard input's lines cannot be recorded)");
    }
  }
  // A watch reloads while the host waits for the next line or runs its live window: -c and -f
  // lines alone never wait, and the checks load each plug-in their own way.
  const bool linesOnly =
      !options.window && std::any_of(options.sources.begin(), options.sources.end(),
                                     [](const auto& source) { return source.text != "-"; });
  if (options.watch && (options.check || linesOnly)) {
    throw OptionError(
        "--watch reloads while the host waits for input or runs its live window: it goes with "
        "the prompt, lines on standard input (-f -) or --window, not with -c or -f FILE alone, "
        "nor with --check");
  }
}

}  // namespace sim
