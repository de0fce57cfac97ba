#pragma once

// What the host reads from an ELF shared object's file on its own, beside the loader: the
// symbols it exports, those its export list kept local, and what its dynamic section asks of
// the loader. POSIX systems with ELF
// only; nothing of it is built for Windows.
#if !defined(_WIN32)

#include <optional>
#include <string>
#include <vector>

namespace sim::elf {

// One symbol the file defines and exports.
struct Symbol {
  std::string name;
  // Bound STB_GNU_UNIQUE: one definition per process, which the loader never unloads.
  bool unique = false;
};

// The dynamic symbols and dynamic section of one file.
struct Dynamic {
  // The global, weak and unique symbols it defines, in table order.
  std::vector<Symbol> defined;
  // The functions and objects of default visibility that its full symbol table (.symtab) has as
  // local: made local at link time by an export list (a version script's `local: *`), not by
  // hidden visibility. Empty when the file was stripped of that table.
  std::vector<std::string> keptLocal;
  // Its DT_NEEDED entries: the libraries it needs, as it names them.
  std::vector<std::string> needed;
  // Its DT_SONAME; empty when it has none.
  std::string soname;
  // DF_1_NODELETE in DT_FLAGS_1: linked with -z nodelete, never unloaded.
  bool nodelete = false;
};

// Reads the file at `path` through its section headers. Nothing when it cannot be opened or is
// not an ELF file of this process's class and byte order; a table that reaches past the end of
// the file is left out rather than read.
std::optional<Dynamic> readDynamic(const std::string& path);

}  // namespace sim::elf

#endif
