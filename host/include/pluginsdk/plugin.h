#pragma once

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
class PLUGIN_EXPORT PluginSettingsWindow {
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
class PLUGIN_EXPORT PluginWindow {
 public:
  // Draws the window into the current Dear ImGui context; the host calls it each frame while
  // the window is open.
  virtual void drawWindow() = 0;
  // The name that `togglemenu NAME` uses for this window; a new string.
  virtual std::string menuKey() = 0;
  // The window's title; a new string.
  virtual std::string titleText() = 0;
  virtual void setUiContext(std::uintptr_t context) = 0;
  // Whether the UI wants the game's mouse or keyboard input this frame.
  virtual bool blocksGameInput() = 0;
  virtual bool isOverlay() = 0;
  // The host tells the window it was opened or closed.
  virtual void windowOpened() = 0;
  virtual void windowClosed() = 0;

 protected:
  // Never destroyed through this interface.
  ~PluginWindow() = default;
};

using PluginFactory = std::shared_ptr<BakkesModPlugin>* (*)();
using PluginTeardown = void (*)();

// The record a plug-in library exports as data under the name `exports`. The host reads it
// after loading the library; every text lives as long as the library.
struct PluginInfo {
  std::int32_t hostRevision;  // the host revision the plug-in was built for
  const char* sourcePath;     // build-time path of the plug-in's main source file
  const char* typeName;
  const char* displayName;
  const char* versionText;
  std::int32_t hostCategory;
  // Returns the address of the library's handle to its one instance, creating the instance
  // first if there is none. The address is the same on every call.
  PluginFactory factoryEntry;
  // Drops the library's handle to the instance; a copy the host holds keeps it alive.
  PluginTeardown teardownEntry;
};

// The host revision this SDK speaks.
inline constexpr std::int32_t kHostRevision = 95;
