// What the host reads from a plug-in's library file beside the loader, and the messages it makes
// of it: entry points exported only under C++ names, and why a library stayed in memory after
// unload; and the ELF reader given files that are not whole libraries.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "loading/DynamicLibrary.h"
#include "loading/Loader.h"
#include "loading/ResidentReason.h"

#if !defined(_WIN32)
#include "ElfFile.h"
#endif

namespace {

struct ExportCase {
  const char* library;
  std::string message;
};

TEST(LibraryFiles, EntryPointsExportedOnlyUnderCppNamesAreNamedWithTheFix) {
  const ExportCase cases[] = {
    {MANGLED_GETPLUGIN,
     "it exports getPlugin only as a C++ name (_Z9getPluginv); declare it extern \"C\""},
    {MANGLED_ALL,
     "it exports exports, getPlugin and deleteMe only as C++ names (_ZN7fixture7exportsE, "
     "_Z9getPluginv, _ZN7fixture8deleteMeEv); declare them extern \"C\""},
  // Built by pluginsdk_add_plugin: on ELF its export list keeps the C++ names local; a DLL
  // exports what is marked dllexport under any name.
#if defined(_WIN32)
    {MANGLED_LISTED,
     "it exports exports, getPlugin and deleteMe only as C++ names (_ZN7fixture7exportsE, "
     "_Z9getPluginv, _ZN7fixture8deleteMeEv); declare them extern \"C\""},
#else
    {MANGLED_LISTED,
     "it defines exports, getPlugin and deleteMe only as C++ names (_ZN7fixture7exportsE, "
     "_Z9getPluginv, _ZN7fixture8deleteMeEv), which its export list keeps local; declare them "
     "extern \"C\""},
#endif
    {MISSING_EXPORT, "missing export \"deleteMe\""},
    {SCOREWARP_PLUGIN, ""},
  };
  for (const ExportCase& c : cases) {
    const sim::DynamicLibrary library = sim::DynamicLibrary::open(c.library);
    EXPECT_EQ(sim::missingExports(library, sim::resolveExports(library)), c.message) << c.library;
  }
}

#if !defined(_WIN32)

// Opens `path`, then `alongside` (if any) and closes `path` again: what stays is resident.
void openAndClose(const std::string& path, const std::string& alongside,
                  std::vector<sim::DynamicLibrary>& kept) {
  sim::DynamicLibrary library = sim::DynamicLibrary::open(path);
  if (!alongside.empty()) kept.push_back(sim::DynamicLibrary::open(alongside));
  library.close();
}

TEST(LibraryFiles, ALibraryThatStaysInMemoryIsToldWhatKeepsItAndHowToBuildIt) {
  const std::string stayed = "the library stayed in memory after unload: ";
  const struct {
    const char* library;
    std::string alongside;
    std::string message;
  } cases[] = {
      {UNIQUE_SYMBOLS, "",
       stayed + "it defines GNU unique symbols (UniqueCounter<double>::count, "
                "UniqueCounter<int>::count and 1 more); build it with pluginsdk_add_plugin, or by "
                "hand with -fno-gnu-unique or an export list"},
      {NODELETE, "",
       stayed + "it is linked with -z nodelete; build it with pluginsdk_add_plugin, or by hand "
                "without -z nodelete"},
      {NEEDED, NEEDS_LIBRARY,
       stayed + "\"" + NEEDS_LIBRARY +
           "\", still loaded, needs it; close it before the plug-in unloads"},
  };
  std::vector<sim::DynamicLibrary> kept;
  for (const auto& c : cases) {
    openAndClose(c.library, c.alongside, kept);
    ASSERT_TRUE(sim::DynamicLibrary::isResident(c.library)) << c.library;
    EXPECT_EQ(sim::stayedResidentMessage(c.library), c.message) << c.library;
  }
}

TEST(LibraryFiles, ALibraryThatLeftMemoryHasNothingKeepingIt) {
  std::vector<sim::DynamicLibrary> none;
  openAndClose(MISSING_EXPORT, "", none);
  ASSERT_FALSE(sim::DynamicLibrary::isResident(MISSING_EXPORT));
  EXPECT_FALSE(sim::residentCauses(MISSING_EXPORT).any());
}

// A copy of the first `length` bytes of `from`, then `tail` bytes overwritten from `at` on.
std::string damagedCopy(const std::string& from, std::size_t length, std::size_t at,
                        const std::string& tail) {
  std::ifstream in(from, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  bytes.resize(std::min(length, bytes.size()));
  if (at < bytes.size()) bytes.replace(at, std::min(tail.size(), bytes.size() - at), tail);
  const std::string path = testing::TempDir() + "library_files_damaged.so";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  return path;
}

TEST(LibraryFiles, TheElfReaderReadsNoFurtherThanAFileThatIsNotAWholeLibraryGoes) {
  const std::size_t size = std::filesystem::file_size(UNIQUE_SYMBOLS);
  const std::string ff(8, '\xff');
  // Cut short at each kind of place, and header fields pointing past the end (the section
  // headers' offset at 0x28, their count at 0x3c: 64-bit layout).
  const struct {
    std::size_t length;
    std::size_t at;
    std::string tail;
  } damages[] = {{0, 0, ""},
                 {4, 0, ""},
                 {63, 0, ""},
                 {64, 0, ""},
                 {size / 2, 0, ""},
                 {size - 1, 0, ""},
                 {size, 0x28, ff},
                 {size, 0x3c, ff},
                 {size, 0,
                  "\x7f"
                  "ELX"}};
  for (const auto& d : damages) {
    const std::string path = damagedCopy(UNIQUE_SYMBOLS, d.length, d.at, d.tail);
    const std::optional<sim::elf::Dynamic> read = sim::elf::readDynamic(path);
    if (read) {
      EXPECT_LE(read->defined.size(), 1000u) << d.length << " at " << d.at;
    }
  }
  EXPECT_FALSE(sim::elf::readDynamic(NOT_A_LIBRARY));
  EXPECT_FALSE(sim::elf::readDynamic("/no/such/file.so"));
  const std::optional<sim::elf::Dynamic> whole = sim::elf::readDynamic(UNIQUE_SYMBOLS);
  ASSERT_TRUE(whole);
  EXPECT_EQ(std::count_if(whole->defined.begin(), whole->defined.end(),
                          [](const sim::elf::Symbol& s) { return s.unique; }),
            3);
}

#endif

}  // namespace
