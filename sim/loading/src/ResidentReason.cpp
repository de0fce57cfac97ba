// Why a library stayed in memory after unload, told from its ELF file and from the objects
// loaded beside it: the loader keeps a library that holds the first definition of a GNU unique
// symbol, one linked with -z nodelete, and one another loaded object still needs.
#include "loading/ResidentReason.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cstddef>
#include <set>

#include "text/Escape.h"

#if !defined(_WIN32)
#include <link.h>

#include <filesystem>

#include "Demangle.h"
#include "ElfFile.h"
#endif

namespace sim {

namespace {

constexpr const char* kStayed = "the library stayed in memory after unload";
// Unique symbols a message names; the rest are counted.
constexpr std::size_t kNamedSymbols = 2;

#if !defined(_WIN32)

// The C++ name of `symbol`, or `symbol` itself when it is not a C++ name.
std::string demangled(const std::string& symbol) {
  return demangle(symbol.c_str()).value_or(symbol);
}

bool sameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

// Whether `needed`, a DT_NEEDED entry, names the library at `path` whose soname is `soname`.
bool names(const std::string& needed, const std::string& path, const std::string& soname) {
  if (needed.find('/') != std::string::npos) return sameFile(needed, path);
  if (!soname.empty()) return needed == soname;
  return needed == std::filesystem::path(path).filename().string();
}

// The files of the objects loaded in the process, in load order; the program first.
std::vector<std::string> loadedFiles() {
  std::vector<std::string> files;
  dl_iterate_phdr(
      [](dl_phdr_info* object, std::size_t, void* data) {
        auto& found = *static_cast<std::vector<std::string>*>(data);
        const bool program = object->dlpi_name == nullptr || object->dlpi_name[0] == '\0';
        // The program's own entry has no name; its file is the process's executable.
        if (program && found.empty()) found.emplace_back("/proc/self/exe");
        if (!program) found.emplace_back(object->dlpi_name);
        return 0;
      },
      &files);
  return files;
}

#endif

}  // namespace

ResidentCauses residentCauses(const std::string& path) {
  ResidentCauses causes;
#if !defined(_WIN32)
  const std::optional<elf::Dynamic> own = elf::readDynamic(path);
  if (!own) return causes;
  causes.nodelete = own->nodelete;
  // A unique symbol an object loaded before it defined binds there, and does not hold it.
  std::set<std::string> definedBefore;
  bool before = true;
  for (const std::string& file : loadedFiles()) {
    if (sameFile(file, path)) {
      before = false;
      continue;
    }
    const std::optional<elf::Dynamic> other = elf::readDynamic(file);
    if (!other) continue;
    for (const std::string& needed : other->needed) {
      if (names(needed, path, own->soname)) causes.neededBy.push_back(file);
    }
    if (!before) continue;
    for (const elf::Symbol& symbol : other->defined) {
      if (symbol.unique) definedBefore.insert(symbol.name);
    }
  }
  for (const elf::Symbol& symbol : own->defined) {
    if (symbol.unique && !definedBefore.contains(symbol.name)) {
      causes.uniqueSymbols.push_back(demangled(symbol.name));
    }
  }
  std::sort(causes.uniqueSymbols.begin(), causes.uniqueSymbols.end());
#else
  (void)path;
#endif
  return causes;
}

std::string residentMessage(const ResidentCauses& causes) {
  if (!causes.any()) {
    return fmt::format(
        "{}: nothing in its symbols or dynamic section keeps it there, so a handle to it is "
        "still open (a dlopen never closed)",
        kStayed);
  }
  std::vector<std::string> reasons;
  std::vector<std::string> byHand;
  if (!causes.uniqueSymbols.empty()) {
    const auto& symbols = causes.uniqueSymbols;
    const std::size_t named = std::min(symbols.size(), kNamedSymbols);
    std::string list = fmt::format(
        "{}",
        fmt::join(symbols.begin(), symbols.begin() + static_cast<std::ptrdiff_t>(named), ", "));
    if (symbols.size() > named) list += fmt::format(" and {} more", symbols.size() - named);
    reasons.push_back(fmt::format("it defines GNU unique symbols ({})", list));
    byHand.emplace_back("with -fno-gnu-unique or an export list");
  }
  if (causes.nodelete) {
    reasons.emplace_back("it is linked with -z nodelete");
    byHand.emplace_back("without -z nodelete");
  }
  std::vector<std::string> parts;
  if (!reasons.empty()) {
    parts.push_back(fmt::format("{}; build it with pluginsdk_add_plugin, or by hand {}",
                                fmt::join(reasons, " and "), fmt::join(byHand, " and ")));
  }
  if (!causes.neededBy.empty()) {
    std::vector<std::string> quoted;
    for (const std::string& file : causes.neededBy) quoted.push_back(text::quoted(file));
    const bool several = quoted.size() > 1;
    parts.push_back(fmt::format("{}, still loaded, need{} it; close {} before the plug-in unloads",
                                fmt::join(quoted, ", "), several ? "" : "s",
                                several ? "them" : "it"));
  }
  return fmt::format("{}: {}", kStayed, fmt::join(parts, "; "));
}

std::string stayedResidentMessage(const std::string& path) {
#if !defined(_WIN32)
  return residentMessage(residentCauses(path));
#else
  (void)path;
  return kStayed;
#endif
}

}  // namespace sim
