// The ELF reader: the file mapped read-only, each header and table checked to lie within it
// before it is read, as a file a plug-in's author built by hand may be anything.
#include "ElfFile.h"

#if !defined(_WIN32)

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace sim::elf {

namespace {

// A file mapped read-only for as long as it lives.
class MappedFile {
 public:
  explicit MappedFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
      void* data =
          ::mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (data != MAP_FAILED) {
        data_ = static_cast<const unsigned char*>(data);
        size_ = static_cast<std::size_t>(status.st_size);
      }
    }
    ::close(fd);
  }
  ~MappedFile() {
    if (data_ != nullptr) ::munmap(const_cast<unsigned char*>(data_), size_);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // `count` objects of type T at `offset`; null unless all of them lie within the file.
  template <typename T>
  const T* at(std::uint64_t offset, std::uint64_t count = 1) const {
    if (data_ == nullptr || offset > size_ || count > (size_ - offset) / sizeof(T)) return nullptr;
    if (offset % alignof(T) != 0) return nullptr;
    return reinterpret_cast<const T*>(data_ + offset);
  }
  std::size_t size() const { return size_; }

 private:
  const unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
};

// A string table: the section's bytes, each name read only up to its end.
struct Strings {
  const char* data = nullptr;
  std::size_t size = 0;

  // The name at `offset`; empty when it starts or runs past the table.
  std::string_view name(std::uint64_t offset) const {
    if (data == nullptr || offset >= size) return {};
    const void* end = std::memchr(data + offset, '\0', size - offset);
    if (end == nullptr) return {};
    return {data + offset, static_cast<std::size_t>(static_cast<const char*>(end) - data) - offset};
  }
};

// The file's header, if it is an ELF file this process could load.
const ElfW(Ehdr) * nativeHeader(const MappedFile& file) {
  const auto* header = file.at<ElfW(Ehdr)>(0);
  if (header == nullptr || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0) return nullptr;
#if defined(__LP64__)
  constexpr unsigned char kClass = ELFCLASS64;
#else
  constexpr unsigned char kClass = ELFCLASS32;
#endif
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  constexpr unsigned char kOrder = ELFDATA2LSB;
#else
  constexpr unsigned char kOrder = ELFDATA2MSB;
#endif
  if (header->e_ident[EI_CLASS] != kClass || header->e_ident[EI_DATA] != kOrder) return nullptr;
  if (header->e_shentsize != sizeof(ElfW(Shdr))) return nullptr;
  return header;
}

// The string table section `index` links to; empty when there is none.
Strings linkedStrings(const MappedFile& file, const ElfW(Shdr) * sections, std::size_t count,
                      std::uint32_t index) {
  if (index == 0 || index >= count || sections[index].sh_type != SHT_STRTAB) return {};
  const ElfW(Shdr)& table = sections[index];
  const char* data = file.at<char>(table.sh_offset, table.sh_size);
  return data == nullptr ? Strings{} : Strings{data, static_cast<std::size_t>(table.sh_size)};
}

// The symbols of symbol table `section`, the null one at index 0 left out; none when the
// section is not one.
std::span<const ElfW(Sym)> symbolsOf(const MappedFile& file, const ElfW(Shdr) & section) {
  if (section.sh_entsize != sizeof(ElfW(Sym))) return {};
  const std::uint64_t count = section.sh_size / sizeof(ElfW(Sym));
  const auto* symbols = file.at<ElfW(Sym)>(section.sh_offset, count);
  if (symbols == nullptr || count < 1) return {};
  return {symbols + 1, static_cast<std::size_t>(count - 1)};
}

void readSymbols(const MappedFile& file, const ElfW(Shdr) & section, const Strings& names,
                 Dynamic& dynamic) {
  for (const ElfW(Sym) & symbol : symbolsOf(file, section)) {
    const unsigned binding = symbol.st_info >> 4;
    if (symbol.st_shndx == SHN_UNDEF ||
        (binding != STB_GLOBAL && binding != STB_WEAK && binding != STB_GNU_UNIQUE)) {
      continue;
    }
    const std::string_view name = names.name(symbol.st_name);
    if (!name.empty()) dynamic.defined.push_back({std::string(name), binding == STB_GNU_UNIQUE});
  }
}

// The names in .symtab that a plain declaration would have exported had an export list not kept
// them local. The compiler's own locals are left out: static functions and hidden symbols, and
// the parts it split a function into (`_Z9getPluginv.cold`, `.part.0`: no source name has a dot).
void readKeptLocal(const MappedFile& file, const ElfW(Shdr) & section, const Strings& names,
                   Dynamic& dynamic) {
  for (const ElfW(Sym) & symbol : symbolsOf(file, section)) {
    const unsigned binding = symbol.st_info >> 4;
    const unsigned type = symbol.st_info & 0xfu;
    const unsigned visibility = symbol.st_other & 0x3u;
    if (symbol.st_shndx == SHN_UNDEF || binding != STB_LOCAL || visibility != STV_DEFAULT ||
        (type != STT_FUNC && type != STT_OBJECT)) {
      continue;
    }
    const std::string_view name = names.name(symbol.st_name);
    if (!name.empty() && name.find('.') == std::string_view::npos) {
      dynamic.keptLocal.emplace_back(name);
    }
  }
}

void readDynamicSection(const MappedFile& file, const ElfW(Shdr) & section, const Strings& names,
                        Dynamic& dynamic) {
  const std::uint64_t count = section.sh_size / sizeof(ElfW(Dyn));
  const auto* entries = file.at<ElfW(Dyn)>(section.sh_offset, count);
  if (entries == nullptr) return;
  for (std::uint64_t i = 0; i < count && entries[i].d_tag != DT_NULL; ++i) {
    const ElfW(Dyn)& entry = entries[i];
    if (entry.d_tag == DT_NEEDED) {
      const std::string_view name = names.name(entry.d_un.d_val);
      if (!name.empty()) dynamic.needed.emplace_back(name);
    } else if (entry.d_tag == DT_SONAME) {
      dynamic.soname = names.name(entry.d_un.d_val);
    } else if (entry.d_tag == DT_FLAGS_1) {
      dynamic.nodelete = dynamic.nodelete || (entry.d_un.d_val & DF_1_NODELETE) != 0;
    }
  }
}

}  // namespace

std::optional<Dynamic> readDynamic(const std::string& path) {
  const MappedFile file(path);
  const ElfW(Ehdr)* header = nativeHeader(file);
  if (header == nullptr) return std::nullopt;
  const std::size_t count = header->e_shnum;
  const auto* sections = file.at<ElfW(Shdr)>(header->e_shoff, count);
  if (sections == nullptr) return std::nullopt;
  Dynamic dynamic;
  for (std::size_t i = 0; i < count; ++i) {
    const ElfW(Shdr)& section = sections[i];
    if (section.sh_type != SHT_DYNSYM && section.sh_type != SHT_SYMTAB &&
        section.sh_type != SHT_DYNAMIC) {
      continue;
    }
    const Strings names = linkedStrings(file, sections, count, section.sh_link);
    if (section.sh_type == SHT_DYNSYM) {
      readSymbols(file, section, names, dynamic);
    } else if (section.sh_type == SHT_SYMTAB) {
      readKeptLocal(file, section, names, dynamic);
    } else {
      readDynamicSection(file, section, names, dynamic);
    }
  }
  return dynamic;
}

}  // namespace sim::elf

#endif
