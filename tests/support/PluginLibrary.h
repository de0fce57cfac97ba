#pragma once

#include <memory>
#include <string>

#include "pluginsdk/plugin.h"

namespace testhost {

// The built plug-in library, loaded with dlopen as a host loads it, its exports resolved by
// name. Unloads the library (dlclose) when destroyed, so each test starts from fresh module
// state.
class PluginLibrary {
 public:
  explicit PluginLibrary(const std::string& path = SCOREWARP_PLUGIN_PATH);
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  const PluginInfo& exports() const { return *exports_; }
  std::shared_ptr<BakkesModPlugin>* getPlugin() const { return getPlugin_(); }
  void deleteMe() const { deleteMe_(); }
  void* symbol(const char* name) const;

 private:
  void* handle_ = nullptr;
  const PluginInfo* exports_ = nullptr;
  PluginFactory getPlugin_ = nullptr;
  PluginTeardown deleteMe_ = nullptr;
};

}  // namespace testhost
