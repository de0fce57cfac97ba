#include "ScorewarpPlugin.h"

#include "actions.h"

// Module state. Declared in this order so that at library teardown sharedCvarManager is
// released first and instanceHandle second. All are constant-initialised: no code runs for
// them at load.
namespace {
// The library's one instance. Its stored pointer is the instance's BakkesModPlugin part, which
// is also the instance's own address; its deleter destroys the whole ScorewarpPlugin.
std::shared_ptr<BakkesModPlugin> instanceHandle;
}  // namespace
std::shared_ptr<CVarManagerWrapper> sharedCvarManager;
bool pluginEnabled = false;

extern "C" {

const PluginInfo exports = {
    .hostRevision = kHostRevision,
    .sourcePath = __FILE__,
    .typeName = names::kTypeName,
    .displayName = names::kDisplayName,
    .versionText = names::kVersion,
    .hostCategory = names::kHostCategory,
    .factoryEntry = &getPlugin,
    .teardownEntry = &deleteMe,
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
  cvarManager->setBind(names::kScorewarpDefaultKey, names::kScorewarpCommand);
  cvarManager->setBind(names::kCameraDefaultKey, names::kToggleCameraCommand);
  // The descriptions are user-visible texts, kept as they are ("Cmaera" included).
  cvarManager
      ->registerCvar(names::kEnabledVariable, "0", "Enable the Plugin", false, true, 0.0f, true,
                     1.0f, true)
      .addOnValueChanged(&onPluginEnabledChanged);
  cvarManager->registerCvar(names::kScorewarpKeyVariable, names::kScorewarpDefaultKey,
                            "Bind the Scorewarp", false, false, 0.0f, false, 0.0f, true);
  cvarManager->registerCvar(names::kCameraKeyVariable, names::kCameraDefaultKey,
                            "Bind the Cmaera Toggle", false, false, 0.0f, false, 0.0f, true);
  const ActionContext context{&cvarManager, &gameWrapper};
  registerScorewarpCommand(context);
  registerToggleCameraCommand(context);
}

void ScorewarpPlugin::onUnload() {
  CVarWrapper pluginBind = cvarManager->getCvar(names::kScorewarpKeyVariable);
  CVarWrapper cameraBind = cvarManager->getCvar(names::kCameraKeyVariable);
  if (!pluginBind || !cameraBind) return;
  std::string scorewarpKey = pluginBind.getStringValue();
  std::string cameraKey = cameraBind.getStringValue();
  cvarManager->removeBind(scorewarpKey);
  cvarManager->removeBind(cameraKey);
}
