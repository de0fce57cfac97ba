// The names a library exports, read from its file (ELF) or its export table (Windows), and what
// they tell about an export the host looks for and does not find: a function declared without
// extern "C" is exported under its C++ name, which no lookup by its plain name finds.
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <optional>
#include <string_view>

#include "loading/DynamicLibrary.h"
#include "loading/Loader.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <link.h>

#include "ElfFile.h"
#endif

#include "Demangle.h"

namespace sim {

#if defined(_WIN32)

std::vector<std::string> DynamicLibrary::exportedNames() const {
  std::vector<std::string> names;
  if (handle_ == nullptr) return names;
  // A module's handle is its base address; the export table lies within its image.
  const auto* base = static_cast<const unsigned char*>(handle_);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& entry =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  if (entry.VirtualAddress == 0 || entry.Size == 0) return names;
  const auto* table = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
  const auto* offsets = reinterpret_cast<const DWORD*>(base + table->AddressOfNames);
  for (DWORD i = 0; i < table->NumberOfNames; ++i) {
    names.emplace_back(reinterpret_cast<const char*>(base + offsets[i]));
  }
  return names;
}

std::vector<std::string> DynamicLibrary::keptLocalNames() const { return {}; }

#else

namespace {

// What the library's file says of its symbols; nothing when it cannot be read.
std::optional<elf::Dynamic> readFile(void* handle) {
  link_map* map = nullptr;
  if (handle == nullptr || dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr ||
      map->l_name == nullptr) {
    return std::nullopt;
  }
  return elf::readDynamic(map->l_name);
}

}  // namespace

std::vector<std::string> DynamicLibrary::exportedNames() const {
  const std::optional<elf::Dynamic> dynamic = readFile(handle_);
  std::vector<std::string> names;
  if (!dynamic) return names;
  for (const elf::Symbol& symbol : dynamic->defined) names.push_back(symbol.name);
  return names;
}

std::vector<std::string> DynamicLibrary::keptLocalNames() const {
  const std::optional<elf::Dynamic> dynamic = readFile(handle_);
  return dynamic ? dynamic->keptLocal : std::vector<std::string>{};
}

#endif

namespace {

// The plain name a C++ symbol stands for: its last part, without scopes or parameters
// (`_ZN2ns9getPluginEv`, `ns::getPlugin()`: getPlugin); empty when `symbol` is no C++ name.
std::string plainName(const std::string& symbol) {
  if (symbol.starts_with('?')) {
    // Microsoft's scheme: ?NAME@SCOPE@...@@TYPE.
    return symbol.substr(1, symbol.find('@') == std::string::npos ? 0 : symbol.find('@') - 1);
  }
  if (!symbol.starts_with("_Z")) return {};
  std::string name = symbol;
#if defined(__GLIBCXX__)
  const std::optional<std::string> text = demangle(symbol.c_str());
  if (!text) return {};
  name = *text;
#endif
  name = name.substr(0, name.find('('));
  const std::size_t scope = name.rfind("::");
  return scope == std::string::npos ? name : name.substr(scope + 2);
}

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& words) {
  if (words.size() < 2) return words.empty() ? std::string() : words.front();
  return fmt::format("{} and {}", fmt::join(words.begin(), words.end() - 1, ", "), words.back());
}

// The entry points found only under C++ names in one list of a library's names, and those names.
struct CppNames {
  std::vector<std::string> plain;
  std::vector<std::string> symbols;
};

// Adds `name` to `found` when one of `symbols` is a C++ name for it; true when one is.
bool findCppName(const char* name, const std::vector<std::string>& symbols, CppNames& found) {
  bool any = false;
  for (const std::string& symbol : symbols) {
    if (plainName(symbol) != name) continue;
    any = true;
    found.symbols.push_back(symbol);
  }
  if (any) found.plain.emplace_back(name);
  return any;
}

// "it exports getPlugin only as a C++ name (_Z9getPluginv)", or of names an export list kept
// local "it defines getPlugin only as a C++ name (_Z9getPluginv), which its export list keeps
// local", each followed by the fix.
std::string cppNamesHint(const CppNames& found, bool exported) {
  const bool several = found.plain.size() > 1;
  return fmt::format(
      "it {} {} only as {} ({}){}; declare {} extern \"C\"", exported ? "exports" : "defines",
      listed(found.plain), several ? "C++ names" : "a C++ name", fmt::join(found.symbols, ", "),
      exported ? "" : ", which its export list keeps local", several ? "them" : "it");
}

}  // namespace

std::string missingExports(const DynamicLibrary& library, const Exports& exports) {
  const std::pair<const char*, bool> wanted[] = {{kRecordExport, exports.info != nullptr},
                                                 {kFactoryExport, exports.getPlugin != nullptr},
                                                 {kTeardownExport, exports.deleteMe != nullptr}};
  std::vector<std::string> absent;
  CppNames exportedCpp;
  CppNames localCpp;
  std::optional<std::vector<std::string>> names;
  std::optional<std::vector<std::string>> localNames;
  for (const auto& [name, found] : wanted) {
    if (found) continue;
    if (!names) names = library.exportedNames();
    if (findCppName(name, *names, exportedCpp)) continue;
    // Not exported under any name: an export list may have kept its C++ name local.
    if (!localNames) localNames = library.keptLocalNames();
    if (!findCppName(name, *localNames, localCpp)) absent.emplace_back(name);
  }
  std::vector<std::string> parts;
  if (!absent.empty()) {
    std::vector<std::string> quoted;
    for (const std::string& name : absent) quoted.push_back("\"" + name + "\"");
    parts.push_back(
        fmt::format("missing export{} {}", absent.size() > 1 ? "s" : "", fmt::join(quoted, ", ")));
  }
  if (!exportedCpp.plain.empty()) parts.push_back(cppNamesHint(exportedCpp, true));
  if (!localCpp.plain.empty()) parts.push_back(cppNamesHint(localCpp, false));
  return fmt::format("{}", fmt::join(parts, "; "));
}

}  // namespace sim
