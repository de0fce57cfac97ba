// The crash frames named through libdw (elfutils): the library file read offline, its symbol
// table for the function, its debug information for the file and line.
#include <elfutils/libdwfl.h>

#include <fmt/format.h>

#include <cstring>
#include <memory>

#include "Demangle.h"
#include "loading/CrashFrames.h"

namespace sim {

bool crashFramesSupported() { return true; }

namespace {

char* noDebuginfoPath = nullptr;
const Dwfl_Callbacks offline = {
    dwfl_build_id_find_elf,
    dwfl_standard_find_debuginfo,
    dwfl_offline_section_address,
    &noDebuginfoPath,
};

std::string baseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

// " FUNCTION FILE:LINE" for the code at `address` of `module`, what of it is known.
std::string whereIn(Dwfl_Module* module, Dwarf_Addr address) {
  std::string where;
  if (const char* symbol = dwfl_module_addrname(module, address); symbol != nullptr) {
    where += " " + demangle(symbol).value_or(symbol);
  }
  if (Dwfl_Line* line = dwfl_module_getsrc(module, address); line != nullptr) {
    int number = 0;
    if (const char* file = dwfl_lineinfo(line, nullptr, &number, nullptr, nullptr, nullptr);
        file != nullptr) {
      where += fmt::format(" {}:{}", file, number);
    }
  }
  return where;
}

}  // namespace

std::vector<std::string> crashFrameNames(const CrashFrames& frames) {
  std::vector<std::string> lines;
  if (frames.count <= 0 || frames.library[0] == '\0') return lines;
  const std::string library(frames.library, strnlen(frames.library, kCrashImagePathMax));
  const std::unique_ptr<Dwfl, decltype(&dwfl_end)> session(dwfl_begin(&offline), &dwfl_end);
  Dwfl_Module* module = nullptr;
  if (session != nullptr) {
    module = dwfl_report_elf(session.get(), "plugin", library.c_str(), -1, 0, false);
    dwfl_report_end(session.get(), nullptr, nullptr);
  }
  const std::string name = baseName(library.c_str());
  for (int i = 0; i < frames.count && i < kCrashFramesMax; ++i) {
    const std::uintptr_t offset = frames.offsets[i];
    // A return address is the instruction after the call: the one before it is the call's.
    const std::string where = module != nullptr && offset > 0 ? whereIn(module, offset - 1) : "";
    lines.push_back(where.empty() ? fmt::format("{}+{:#x}", name, offset)
                                  : fmt::format("{} ({}+{:#x})", where.substr(1), name, offset));
  }
  return lines;
}

}  // namespace sim
