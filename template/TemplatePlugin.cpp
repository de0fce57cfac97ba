// TemplatePlugin: the command `template_greet` logs a greeting to the name the variable
// `template_name` holds, and the settings panel greets with a button.
#include <imgui.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pluginsdk/PluginDeclaration.h"
#include "pluginsdk/plugin.h"

class TemplatePlugin : public BakkesModPlugin, public PluginSettingsWindow {
 public:
  void onLoad() override {
    cvarManager->registerCvar("template_name", "world", "Who template_greet greets", true, false,
                              0.0f, false, 0.0f, true);
    // The host removes the command before the instance goes, so `this` outlives it.
    cvarManager->registerNotifier(
        "template_greet", [this](std::vector<std::string> /*words*/) { greet(); },
        "Logs a greeting to template_name", 0);
  }

  // The panel: a button that greets. The host makes its Dear ImGui context current first.
  void drawSettings() override {
    if (ImGui::Button("Greet")) greet();
  }
  // The panel's heading in the host's settings window: any text without a control character.
  std::string settingsName() override { return "Template Plugin"; }
  void setUiContext(std::uintptr_t context) override {
    ImGui::SetCurrentContext(reinterpret_cast<ImGuiContext*>(context));
  }

 private:
  void greet() {
    cvarManager->log("Hello, " + cvarManager->getCvar("template_name").getStringValue() + "!");
  }
};

PLUGINSDK_DECLARE_PLUGIN(TemplatePlugin, "Template Plugin", "1.0", 0);
