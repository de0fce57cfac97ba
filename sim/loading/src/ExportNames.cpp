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

#else

std::vector<std::string> DynamicLibrary::exportedNames() const {
  link_map* map = nullptr;
  if (handle_ == nullptr || dlinfo(handle_, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr ||
      map->l_name == nullptr) {
    return {};
  }
  const std::optional<elf::Dynamic> dynamic = elf::readDynamic(map->l_name);
  std::vector<std::string> names;
  if (!dynamic) return names;
  for (const elf::Symbol& symbol : dynamic->defined) names.push_back(symbol.name);
  return names;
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

}  // namespace

std::string missingExports(const DynamicLibrary& library, const Exports& exports) {
  const std::pair<const char*, bool> wanted[] = {{kRecordExport, exports.info != nullptr},
                                                 {kFactoryExport, exports.getPlugin != nullptr},
                                                 {kTeardownExport, exports.deleteMe != nullptr}};
  std::vector<std::string> absent;
  std::vector<std::string> cppOnly;
  std::vector<std::string> cppNames;
  std::optional<std::vector<std::string>> names;
  for (const auto& [name, found] : wanted) {
    if (found) continue;
    if (!names) names = library.exportedNames();
    bool asCpp = false;
    for (const std::string& symbol : *names) {
      if (plainName(symbol) != name) continue;
      asCpp = true;
      cppNames.push_back(symbol);
    }
    (asCpp ? cppOnly : absent).emplace_back(name);
  }
  std::vector<std::string> parts;
  if (!absent.empty()) {
    std::vector<std::string> quoted;
    for (const std::string& name : absent) quoted.push_back("\"" + name + "\"");
    parts.push_back(
        fmt::format("missing export{} {}", absent.size() > 1 ? "s" : "", fmt::join(quoted, ", ")));
  }
  if (!cppOnly.empty()) {
    const bool several = cppOnly.size() > 1;
    parts.push_back(fmt::format("it exports {} only as {} ({}); declare {} extern \"C\"",
                                listed(cppOnly), several ? "C++ names" : "a C++ name",
                                fmt::join(cppNames, ", "), several ? "them" : "it"));
  }
  return fmt::format("{}", fmt::join(parts, "; "));
}

}  // namespace sim
