#pragma once

#include <string>
#include <vector>

namespace sim {

// What keeps a library in the process after every handle to it was closed, as far as its file
// and the other objects loaded in the process tell.
struct ResidentCauses {
  // The GNU unique symbols it defines that no object loaded before it defined first, demangled:
  // the loader never unloads the library that holds the one definition of such a symbol.
  std::vector<std::string> uniqueSymbols;
  // Linked with -z nodelete.
  bool nodelete = false;
  // The loaded objects that name it among the libraries they need.
  std::vector<std::string> neededBy;

  bool any() const { return !uniqueSymbols.empty() || nodelete || !neededBy.empty(); }
};

// The causes for the library at `path`, read from its ELF file and from those of the objects
// loaded in the process. None where the platform is not ELF (Windows) or the file cannot be
// read.
ResidentCauses residentCauses(const std::string& path);

// The one line that reports the library staying in memory after unload: the fact, then what
// keeps it there and how its build avoids that, e.g. `the library stayed in memory after unload:
// it defines GNU unique symbols (counter()::value); build it with pluginsdk_add_plugin, or by
// hand with -fno-gnu-unique or an export list`. With no cause known, the likely one left.
std::string residentMessage(const ResidentCauses& causes);

// residentMessage(residentCauses(path)) where the platform is ELF; elsewhere the fact alone.
std::string stayedResidentMessage(const std::string& path);

}  // namespace sim
