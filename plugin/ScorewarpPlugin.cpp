#include "ScorewarpPlugin.h"

#include "actions.h"

// Declared in this order so that at library teardown sharedCvarManager is released first and
// instanceHandle second. Both are constant-initialised: no code runs for them at load.
std::shared_ptr<BakkesModPlugin> instanceHandle;
std::shared_ptr<CVarManagerWrapper> sharedCvarManager;
bool pluginEnabled = false;

extern "C" {

const PluginInfo exports = {
    kHostRevision, __FILE__, "ScorewarpPlugin", "Scorewarp Plugin",
    "1.0.0.91",    3,        &getPlugin,        &deleteMe,
};

std::shared_ptr<BakkesModPlugin>* getPlugin() {
  if (!instanceHandle) {
    // Owned as a whole ScorewarpPlugin: the deleter destroys the complete object.
    instanceHandle = std::shared_ptr<ScorewarpPlugin>(new ScorewarpPlugin());
  }
  return &instanceHandle;
}

void deleteMe() {
  if (!instanceHandle) return;
  std::shared_ptr<BakkesModPlugin> last = std::move(instanceHandle);
  // `last` goes here; the instance is destroyed unless the host still holds a copy.
}

}  // extern "C"

namespace {

void onPluginEnabledChanged(std::string /*oldValue*/, CVarWrapper variable) {
  pluginEnabled = variable.getBoolValue();
}

}  // namespace

void ScorewarpPlugin::onLoad() {
  sharedCvarManager = cvarManager;
  cvarManager->log("Plugin loaded!");
  cvarManager->setBind("Zero", "scorewarp");
  cvarManager->setBind("Nine", "toggle_camera");
  cvarManager
      ->registerCvar("plugin_enabled", "0", "Enable the Plugin", false, true, 0.0f, true, 1.0f,
                     true)
      .addOnValueChanged(&onPluginEnabledChanged);
  cvarManager->registerCvar("plugin_bind", "Zero", "Bind the Scorewarp", false, false, 0.0f, false,
                            0.0f, true);
  cvarManager->registerCvar("camera_bind", "Nine", "Bind the Cmaera Toggle", false, false, 0.0f,
                            false, 0.0f, true);
  const ActionContext context{&cvarManager, &gameWrapper};
  registerScorewarpCommand(context);
  registerToggleCameraCommand(context);
}

void ScorewarpPlugin::onUnload() {
  CVarWrapper pluginBind = cvarManager->getCvar("plugin_bind");
  CVarWrapper cameraBind = cvarManager->getCvar("camera_bind");
  if (!pluginBind || !cameraBind) return;
  std::string scorewarpKey = pluginBind.getStringValue();
  std::string cameraKey = cameraBind.getStringValue();
  cvarManager->removeBind(scorewarpKey);
  cvarManager->removeBind(cameraKey);
}
