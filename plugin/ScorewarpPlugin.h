#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "pluginsdk/plugin.h"

// The plug-in: a ball-into-goal command, a goal-replay camera toggle, a settings panel and a
// window of its own. The host reaches the settings and window sides with a dynamic_cast from
// the BakkesModPlugin pointer that getPlugin hands out.
class ScorewarpPlugin : public BakkesModPlugin, public PluginSettingsWindow, public PluginWindow {
 public:
  ScorewarpPlugin() = default;
  ~ScorewarpPlugin() override = default;

  // Load and unload (ScorewarpPlugin.cpp).
  void onLoad() override;
  void onUnload() override;

  // Settings panel (ui.cpp).
  void drawSettings() override;
  std::string settingsName() override;
  void setUiContext(std::uintptr_t context) override;

  // Plug-in window (ui.cpp).
  void drawWindow() override;
  std::string menuKey() override;
  std::string titleText() override;
  bool blocksGameInput() override;
  bool isOverlay() override;
  void windowOpened() override;
  void windowClosed() override;

 private:
  bool windowOpen = false;
  std::string windowTitle = "Scorewarp Plugin";
};

// Module state, shared by the handlers; it lives as long as the library.

// The library's one instance. Its stored pointer is the instance's BakkesModPlugin part, which
// is also the instance's own address; its deleter destroys the whole ScorewarpPlugin.
extern std::shared_ptr<BakkesModPlugin> instanceHandle;
// The console, kept from onLoad until the library is unloaded, for the action's log lines.
extern std::shared_ptr<CVarManagerWrapper> sharedCvarManager;
// The bool value of plugin_enabled, as its change callback last wrote it.
extern bool pluginEnabled;

extern "C" {
PLUGIN_EXPORT extern const PluginInfo exports;
PLUGIN_EXPORT std::shared_ptr<BakkesModPlugin>* getPlugin();
PLUGIN_EXPORT void deleteMe();
}
