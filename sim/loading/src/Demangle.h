// The C++ name behind a mangled name, where the C++ runtime can tell it.
#pragma once

#include <optional>
#include <string>

#if defined(__GLIBCXX__)
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#endif

namespace sim {

// The C++ name `mangled` stands for (a symbol, or a type_info's name); none when it is not a
// mangled name or the runtime has no demangler.
inline std::optional<std::string> demangle(const char* mangled) {
#if defined(__GLIBCXX__)
  int status = 0;
  const std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
  if (status == 0 && name != nullptr) return std::string(name.get());
#else
  (void)mangled;
#endif
  return std::nullopt;
}

}  // namespace sim
