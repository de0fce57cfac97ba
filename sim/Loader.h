#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "pluginsdk/plugin.h"

namespace sim {

// Why a plug-in library could not be loaded; the message names the file.
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The steps of opening a plug-in library that the loader and the checks share.

// The path as dlopen should get it: dlopen looks a bare name up in the library path, while a
// path with a slash is taken as given, so a bare name means the file in the working directory.
std::string loadablePath(const std::string& path);
// Opens the library file as the host does (RTLD_NOW | RTLD_LOCAL). Null, with `fault` saying
// why (no such file, a directory, not a loadable library), when it cannot.
void* openLibraryFile(const std::string& path, std::string& fault);
// The three exports a host resolves by name; null where one is missing.
struct Exports {
  const PluginInfo* info = nullptr;
  PluginFactory getPlugin = nullptr;
  PluginTeardown deleteMe = nullptr;
};
Exports resolveExports(void* library);
// Why this host cannot take a record built for its revision; empty when it can.
std::string revisionFault(const PluginInfo& info);

// One loaded plug-in library and the host's copy of its instance handle.
//
// The life of a plug-in, as the host drives it:
//   open()      dlopen, resolve `exports`, `getPlugin`, `deleteMe` by name, check the record,
//               take a copy of the instance handle;
//   start()     fill cvarManager and gameWrapper, call onLoad;
//   stop()      call onUnload (the host then removes the plug-in's commands and callbacks);
//   destructor  drop the host's copy, call deleteMe, dlclose.
class PluginLibrary {
 public:
  // Throws LoadError when the file is missing or not a library, an export is missing, or the
  // record is not one this host can use.
  static std::unique_ptr<PluginLibrary> open(const std::string& path);
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  void start(std::shared_ptr<CVarManagerWrapper> console, std::shared_ptr<GameWrapper> game);
  void stop();

  const std::string& path() const { return path_; }
  const PluginInfo& info() const { return *info_; }
  BakkesModPlugin& plugin() const { return *instance_; }
  // The plug-in's other two interfaces, when its class has them.
  PluginSettingsWindow* settings() const { return settings_; }
  PluginWindow* window() const { return window_; }

 private:
  PluginLibrary(std::string path, void* handle);
  void* symbol(const char* name) const;

  std::string path_;
  void* handle_ = nullptr;
  const PluginInfo* info_ = nullptr;
  PluginTeardown deleteMe_ = nullptr;
  std::shared_ptr<BakkesModPlugin> instance_;
  PluginSettingsWindow* settings_ = nullptr;
  PluginWindow* window_ = nullptr;
};

}  // namespace sim
