#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/Error.h"
#include "loading/DynamicLibrary.h"
#include "pluginsdk/plugin.h"

namespace sim {

// Why a plug-in library could not be loaded. The message names the file and the reason; the
// reason alone is what the checks print.
class LoadError : public Error {
 public:
  LoadError(const std::string& path, std::string reason);
  const std::string& reason() const { return reason_; }

 private:
  std::string reason_;
};

// The steps of opening a plug-in library that the loader and the checks share.

// Opens the plug-in library file as the host does, all references bound now. Throws LoadError
// when there is no such file, it is a directory or any other file that is not a regular one
// (a FIFO, a device: opening one could block or read for ever), the platform cannot load it, or
// its constructors threw.
DynamicLibrary openPluginFile(const std::string& path);

// Whether openPluginFile maps a copy of the file rather than the file itself (off by default).
// With copies the file can be rewritten while the plug-in runs (--watch: a build writing it)
// without changing the code mapped. The copy is made in the temporary folder and removed once
// it is open (POSIX); on Windows a loaded DLL cannot be removed, and its copy stays there.
// The plug-in's path stays the file's own.
void setLoadFromCopies(bool copies);
// Where the copies are made; empty (the default): the temporary folder. A trial load in a child
// process makes its copy in a folder its parent removes once the child ended, so that a copy a
// crash or a hang left before it could be removed goes too.
void setCopiesFolder(const std::string& folder);
// Removes the copy openPluginFile is opening, if any (POSIX; async-signal-safe): for the crash
// report, whose process ends inside the open when the library's constructors crash or exit.
void removeCopyBeingOpened();
// The three exports a host resolves by name; null where one is missing. They live as long as
// the library stays open.
struct Exports {
  const PluginInfo* info = nullptr;
  PluginFactory getPlugin = nullptr;
  PluginTeardown deleteMe = nullptr;
};
Exports resolveExports(const DynamicLibrary& library);
// Why `exports`, resolved from `library`, lacks one of the three: each missing by name, and
// for each the library exports only under a C++ name (declared without extern "C"), that name,
// e.g. `it exports getPlugin only as a C++ name (_Z9getPluginv); declare it extern "C"`, and
// for each it defines only under a C++ name its export list kept local, that name (`it defines
// getPlugin only as a C++ name (_Z9getPluginv), which its export list keeps local; ...`). Empty
// when none is missing.
std::string missingExports(const DynamicLibrary& library, const Exports& exports);
// Why this host cannot use the library's exports: a missing export, an `exports` symbol smaller
// than the record or outside the library, a record for another host revision, or a text field
// that is null, points outside the library's image in memory or does not end within it. Empty
// when it can use them. Reads the record only where the checks before found it safe to.
std::string recordFault(const Exports& exports);

// One plug-in library the host loaded, and the host's copy of its instance handle.
//
// The life of a plug-in, as the host drives it:
//   open()      open the library, resolve `exports`, `getPlugin`, `deleteMe` by name, check the
//               record, take a copy of the instance handle;
//   start()     fill cvarManager and gameWrapper, call onLoad;
//   stop()      call onUnload (the host then removes the plug-in's commands and callbacks);
//   close()     drop the host's copy, call deleteMe, close the library (the destructor does it
//               too, if close was not called).
// Each call into the plug-in is guarded: what it throws comes out as a PluginError.
class LoadedPlugin {
 public:
  // Throws LoadError when the file is missing or not a library, an export is missing, or the
  // record is not one this host can use.
  static std::unique_ptr<LoadedPlugin> open(const std::string& path);
  ~LoadedPlugin();
  LoadedPlugin(const LoadedPlugin&) = delete;
  LoadedPlugin& operator=(const LoadedPlugin&) = delete;

  // Throws PluginError when onLoad throws.
  void start(std::shared_ptr<CVarManagerWrapper> console, std::shared_ptr<GameWrapper> game);
  // Throws PluginError when onUnload throws.
  void stop();
  // Drops the host's copy of the instance and calls deleteMe, the library's code staying in
  // memory; throws PluginError when deleteMe or the instance's destructor threw. A no-op once
  // done.
  void release();
  // Releases the instance when that is not done yet, and always closes the library, unless
  // `keepMapped` asks to leave it in memory (a thread of the plug-in still runs its code); then
  // throws PluginError when deleteMe, the instance's destructor or the library's destructors threw.
  // A no-op once closed.
  void close(bool keepMapped = false);

  // The record's texts, copied when the library was opened and checked.
  struct RecordTexts {
    std::string typeName;
    std::string displayName;
    std::string versionText;
  };

  const std::string& path() const { return path_; }
  const RecordTexts& info() const { return info_; }
  BakkesModPlugin& plugin() const { return *instance_; }
  // The plug-in's other two interfaces, when its class has them.
  PluginSettingsWindow* settings() const { return settings_; }
  PluginWindow* window() const { return window_; }

 private:
  LoadedPlugin(std::string path, DynamicLibrary library);

  std::string path_;
  DynamicLibrary library_;
  RecordTexts info_;
  PluginTeardown deleteMe_ = nullptr;
  std::shared_ptr<BakkesModPlugin> instance_;
  PluginSettingsWindow* settings_ = nullptr;
  PluginWindow* window_ = nullptr;
};

}  // namespace sim
