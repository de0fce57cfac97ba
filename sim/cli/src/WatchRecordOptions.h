#pragma once

#include "Options.h"

namespace sim {

// Refuses --record and --watch where they cannot work, with an OptionError naming what they go
// with: a record needs the live window's session, a watch a host that waits (for input, or in
// its live window).
void refuseRecordAndWatchMismatches(const CommandLineOptions& options);

}  // namespace sim
