#pragma once

#include <memory>
#include <string>

#include "loading/DynamicLibrary.h"
#include "pluginsdk/plugin.h"

namespace testhost {

// The built plug-in library, opened as a host opens it, its exports resolved by name. Closes
// the library when destroyed, so each test starts from fresh module state. Throws
// std::runtime_error when the library cannot be opened or lacks an export.
class PluginLibrary {
 public:
  explicit PluginLibrary(const std::string& path = SCOREWARP_PLUGIN_PATH);
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  const PluginInfo& exports() const { return *exports_; }
  std::shared_ptr<BakkesModPlugin>* getPlugin() const { return getPlugin_(); }
  void deleteMe() const { deleteMe_(); }
  void* symbol(const char* name) const { return library_.symbol(name); }

 private:
  sim::DynamicLibrary library_;
  const PluginInfo* exports_ = nullptr;
  PluginFactory getPlugin_ = nullptr;
  PluginTeardown deleteMe_ = nullptr;
};

}  // namespace testhost
