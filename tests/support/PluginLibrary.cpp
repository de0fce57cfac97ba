/*
 * Opens the library, resolves three exports through it and throws if one is null, so the accessors
 * can use them without a check.
 */
#include "PluginLibrary.h"

#include <stdexcept>

namespace testhost {

PluginLibrary::PluginLibrary(const std::string& path)
    : library_(sim::DynamicLibrary::open(path)),
      exports_(static_cast<const PluginInfo*>(library_.symbol("exports"))),
      getPlugin_(library_.function<PluginFactory>("getPlugin")),
      deleteMe_(library_.function<PluginTeardown>("deleteMe")) {
  if (!exports_ || !getPlugin_ || !deleteMe_) throw std::runtime_error("missing export");
}

}  // namespace testhost
