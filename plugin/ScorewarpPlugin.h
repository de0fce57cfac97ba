#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "names.h"
#include "pluginsdk/plugin.h"

// The plug-in: a ball-into-goal command, a goal-replay camera toggle, a settings panel and a
// window of its own. The host reaches the settings and window sides with a dynamic_cast from
// the BakkesModPlugin pointer that getPlugin hands out. Every operation is called by the host,
// one at a time, while the instance lives; none reports an error.
//
// The texts a host's users see ("Plugin loaded!", "TEST", the variables' descriptions such as
// "Bind the Cmaera Toggle", the widget labels) are kept exactly as they are on purpose, typos
// included: users and their scripts know them by these words.
class ScorewarpPlugin : public BakkesModPlugin, public PluginSettingsWindow, public PluginWindow {
 public:
  ScorewarpPlugin() = default;
  ~ScorewarpPlugin() override = default;

  // ---- Load and unload (ScorewarpPlugin.cpp)

  // Keeps the console in sharedCvarManager, logs "Plugin loaded!", binds "Zero" to scorewarp
  // and "Nine" to toggle_camera, registers plugin_enabled (0, from 0 to 1, its changes copied
  // into pluginEnabled), plugin_bind ("Zero") and camera_bind ("Nine"), and registers the
  // commands scorewarp and toggle_camera last. Always runs to the end; needs cvarManager filled.
  void onLoad() override;
  // Removes the binds of the keys that plugin_bind and camera_bind hold. Returns early, removing
  // nothing, when either variable is missing. The commands and the change callback are left for
  // the host to remove.
  void onUnload() override;

  // ---- Settings panel (ui.cpp)

  // Draws nothing and calls nothing else when plugin_enabled is missing. Otherwise, in each
  // frame: the enable box writes plugin_enabled (1 or 0) in the frame it is clicked; each key
  // selector removes its command's bind from the key it showed, lets the user pick a row and
  // binds the command to the key it shows now; then, when both exist, plugin_bind and
  // camera_bind are set to the two selected keys. Needs setUiContext first.
  void drawSettings() override;
  // "ScorewarpPlugin", the record's type name.
  std::string settingsName() override;
  // Makes `context` (a Dear ImGui context's address, from the host) current in the plug-in's
  // own Dear ImGui copy, for this and later frames.
  void setUiContext(std::uintptr_t context) override;

  // ---- Plug-in window (ui.cpp)

  // Draws the window titled "Scorewarp Plugin". Nothing more when it is collapsed. When it is
  // not open after drawing (its close button was pressed in this call, or the host drew it
  // while it was closed), runs `togglemenu Scorewarp_Plugin` so the host closes it.
  void drawWindow() override;
  // "Scorewarp_Plugin", the name `togglemenu` uses.
  std::string menuKey() override;
  // The window's title, "Scorewarp Plugin".
  std::string titleText() override;
  // True while the current Dear ImGui context wants the mouse or the keyboard.
  bool blocksGameInput() override;
  // Always true.
  bool isOverlay() override;
  // The host opened or closed the window; drawWindow reads this.
  void windowOpened() override;
  void windowClosed() override;

 private:
  bool windowOpen = false;
  std::string windowTitle = names::kDisplayName;
};

extern "C" {
// The record the host reads first (see pluginsdk/plugin.h).
PLUGIN_EXPORT extern const PluginInfo exports;
// The address of the library's one handle to its instance, creating the instance when there is
// none. The same address on every call; the host copies the handle it points at.
PLUGIN_EXPORT std::shared_ptr<BakkesModPlugin>* getPlugin();
// Drops the library's handle; the instance goes unless the host still holds a copy. Does
// nothing when there is no instance.
PLUGIN_EXPORT void deleteMe();
}
