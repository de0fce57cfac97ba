#pragma once

// What a host and a plug-in library promise each other.
//
// The life of a plug-in, as a host drives it:
//   1. open the library (on Linux dlopen with RTLD_NOW | RTLD_LOCAL) and resolve `exports`,
//      `getPlugin` and `deleteMe` by their plain names;
//   2. check the record: a missing export, an `exports` smaller than the record, a `hostRevision`
//      other than kHostRevision, or a text that is null or not a NUL-ended text inside the
//      library's own image refuses the library, and nothing in it is called;
//   3. call `factoryEntry` and keep a copy of the shared handle at the address it returns;
//   4. fill the instance's `cvarManager` and `gameWrapper`, then call `onLoad`;
//   5. while it is loaded, run its commands, binds and change callbacks from console lines, and
//      draw its settings panel and window in each frame (setUiContext first);
//   6. call `onUnload`, then remove every command and change callback the plug-in registered;
//   7. drop the host's copy of the handle, call `teardownEntry`, close the library.
//
// Rules a host keeps:
// - one call into the plug-in at a time: the plug-in starts no threads and takes no locks;
// - nothing of the plug-in runs once its instance is gone: its commands and change callbacks
//   are removed before the host drops the instance;
// - no unload from inside one of the plug-in's handlers (a line the plug-in runs through
//   executeCommand that would unload it is refused): its code would vanish under it;
// - no frame inside a frame (a line the plug-in runs while drawing that would draw a frame is
//   refused): Dear ImGui draws one frame at a time;
// - the record and its texts are read only while the library is open.

#include <cstdint>
#include <memory>
#include <string>

#include "pluginsdk/CVarManagerWrapper.h"
#include "pluginsdk/GameWrapper.h"
#include "pluginsdk/api.h"

// The core interface of every plug-in. Its members are compiled into, and exported by, each
// plug-in library (see BakkesModPlugin.cpp), which is why it carries PLUGIN_EXPORT.
class PLUGIN_EXPORT BakkesModPlugin {
 public:
  BakkesModPlugin();
  BakkesModPlugin(const BakkesModPlugin& other);
  BakkesModPlugin(BakkesModPlugin&& other) noexcept;
  BakkesModPlugin& operator=(const BakkesModPlugin& other);
  BakkesModPlugin& operator=(BakkesModPlugin&& other) noexcept;
  // Not virtual: an instance is always destroyed through its own class, by the deleter of the
  // shared handle that the plug-in's factory made.
  ~BakkesModPlugin();

  // Host calls it once the instance exists and both handles below are filled.
  virtual void onLoad();
  // Host calls it before it drops the instance.
  virtual void onUnload();

  // Filled by the host before onLoad; the plug-in only reads them.
  std::shared_ptr<CVarManagerWrapper> cvarManager;
  std::shared_ptr<GameWrapper> gameWrapper;
};

// A panel in the host's settings window. The host calls these once per drawn frame, one call
// at a time, with its Dear ImGui context made current through setUiContext first.
class PLUGINSDK_INTERFACE PluginSettingsWindow {
 public:
  virtual ~PluginSettingsWindow() = default;
  // Draws the panel into the current Dear ImGui context.
  virtual void drawSettings() = 0;
  // The panel's name in the host's settings; a new string.
  virtual std::string settingsName() = 0;
  // Makes the host's Dear ImGui context (its address) the plug-in's current context.
  virtual void setUiContext(std::uintptr_t context) = 0;
};

// A window of the plug-in's own, opened and closed by the host's togglemenu command.
class PLUGINSDK_INTERFACE PluginWindow {
 public:
  // Draws the window into the current Dear ImGui context; the host calls it each frame while
  // the window is open.
  virtual void drawWindow() = 0;
  // The name that `togglemenu NAME` uses for this window; a new string.
  virtual std::string menuKey() = 0;
  // The window's title; a new string.
  virtual std::string titleText() = 0;
  // Makes the host's Dear ImGui context (its address) the plug-in's current context.
  virtual void setUiContext(std::uintptr_t context) = 0;
  // Whether the UI wants the game's mouse or keyboard input this frame.
  virtual bool blocksGameInput() = 0;
  // Whether the window is drawn over the game rather than in the host's menu.
  virtual bool isOverlay() = 0;
  // The host tells the window it was opened or closed.
  virtual void windowOpened() = 0;
  virtual void windowClosed() = 0;

 protected:
  // Never destroyed through this interface.
  ~PluginWindow() = default;
};

// The names a plug-in library exports its record, factory and teardown under, unmangled; a
// host resolves them, PLUGINSDK_DECLARE_PLUGIN defines them, and the version script
// cmake/pluginsdk/plugin-exports.map lists them (a test holds it to these).
inline constexpr char kRecordExport[] = "exports";
inline constexpr char kFactoryExport[] = "getPlugin";
inline constexpr char kTeardownExport[] = "deleteMe";

using PluginFactory = std::shared_ptr<BakkesModPlugin>* (*)();
using PluginTeardown = void (*)();

// The record a plug-in library exports as data under the name `exports`, filled by field name
// at compile time. The host reads it after opening the library and before calling anything in
// it; the plug-in never reads or changes it. Every text is a literal that lives as long as the
// library, and none may be null. The field order and layout are fixed: hosts read it as data.
struct PluginInfo {
  // The host revision the plug-in was built against: kHostRevision of this SDK. A host takes
  // only a record of its own revision.
  std::int32_t hostRevision;
  // The build-time path of the plug-in's main source file (`__FILE__`); for diagnostics only.
  const char* sourcePath;
  // The plug-in's class name, e.g. "ScorewarpPlugin".
  const char* typeName;
  // The name a host shows for the plug-in, e.g. in `plugin load`'s reply.
  const char* displayName;
  // The plug-in's own version, shown with its display name.
  const char* versionText;
  // The group a host files the plug-in under in its plug-in list. The values are the host's;
  // the plug-in only stores one (Scorewarp: 3) and this SDK's hosts store it without acting on it.
  std::int32_t hostCategory;
  // Returns the address of the library's handle to its one instance, creating the instance
  // first if there is none. The address is the same on every call.
  PluginFactory factoryEntry;
  // Drops the library's handle to the instance; a copy the host holds keeps it alive.
  PluginTeardown teardownEntry;
};

// The host revision this SDK speaks: a record built with another value is refused, since its
// interfaces may not match these declarations.
inline constexpr std::int32_t kHostRevision = 95;
