/*
 * Opens the plug-in library and resolves its three exports once, at construction.
 */
#include "PluginLibrary.h"

#include <stdexcept>

namespace testhost {

// Members initialise in declaration order, so library_ must stay declared first: the lookups use
// it.
PluginLibrary::PluginLibrary(const std::string& path)
    : library_(sim::DynamicLibrary::open(path)),
      exports_(static_cast<const PluginInfo*>(library_.symbol(kRecordExport))),
      getPlugin_(library_.function<PluginFactory>(kFactoryExport)),
      deleteMe_(library_.function<PluginTeardown>(kTeardownExport)) {
  if (!exports_ || !getPlugin_ || !deleteMe_) throw std::runtime_error("missing export");
}

}  // namespace testhost
