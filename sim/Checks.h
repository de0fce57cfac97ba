#pragma once

#include <ostream>
#include <string>

namespace sim {

// Validates the plug-in library at `path` with a fixed list of small, named checks, from
// opening the file to unloading and loading it again in the simulated host. Prints one line per
// check on `out`, `check NAME: ok`, `check NAME: FAILED: reason` or, when a check it needs did
// not pass, `check NAME: skipped: reason`, then `N passed, M failed` (with `, K skipped` when
// some were). True when every check ran and passed.
bool runChecks(const std::string& path, std::ostream& out);

}  // namespace sim
