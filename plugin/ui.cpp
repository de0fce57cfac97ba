// The settings panel and the plug-in window, drawn with Dear ImGui into the host's context.
#include <imgui.h>

#include <cstdint>
#include <iterator>
#include <string_view>

#include "ScorewarpPlugin.h"

namespace {

// The key names both key selectors offer, in the host's spelling; there is no row for F10.
constexpr const char* bindableKeys[] = {
    "One",
    "Two",
    "Three",
    "Four",
    "Five",
    "Six",
    "Seven",
    "Eight",
    "Nine",
    "Zero",
    "F7",
    "F8",
    "F9",
    "F11",
    "F12",
    "NumPadOne",
    "NumPadTwo",
    "NumPadThree",
    "NumPadFour",
    "NumPadFive",
    "NumPadSix",
    "NumPadSeven",
    "NumPadEight",
    "NumPadNine",
    "NumPadZero",
    "XboxTypeS_LeftThumbStick",
    "XboxTypeS_RightThumbStick",
    "XboxTypeS_DPad_Up",
    "XboxTypeS_DPad_Left",
    "XboxTypeS_DPad_Right",
    "XboxTypeS_DPad_Down",
    "XboxTypeS_LeftX",
    "XboxTypeS_LeftY",
    "XboxTypeS_RightX",
    "XboxTypeS_RightY",
    "XboxTypeS_X",
    "XboxTypeS_Y",
    "XboxTypeS_A",
};
constexpr int kBindableKeyCount = static_cast<int>(std::size(bindableKeys));

// The row of `key` in bindableKeys; -1 when there is none.
constexpr std::int32_t rowOf(std::string_view key) {
  for (int row = 0; row < kBindableKeyCount; ++row) {
    if (bindableKeys[row] == key) return row;
  }
  return -1;
}

// The selectors start on the keys onLoad binds, so the panel's first frame keeps those binds.
constexpr std::int32_t kScorewarpDefaultRow = rowOf(names::kScorewarpDefaultKey);
constexpr std::int32_t kCameraDefaultRow = rowOf(names::kCameraDefaultKey);
static_assert(kScorewarpDefaultRow >= 0 && kCameraDefaultRow >= 0,
              "a key bound at load must be a row of the key selectors");

// The rows the two selectors show. Module state: they outlive any one instance and change only
// through the selectors, so they always index bindableKeys.
std::int32_t scorewarpKeyIndex = kScorewarpDefaultRow;
std::int32_t cameraKeyIndex = kCameraDefaultRow;

// Removes the bind of the key selected before the selector, draws the selector, then binds the
// key selected after it, so a row picked in this frame takes effect at once.
void keySelector(CVarManagerWrapper& console, const char* label, std::int32_t& index,
                 const char* command) {
  console.removeBind(bindableKeys[index]);
  ImGui::Combo(label, &index, bindableKeys, kBindableKeyCount);
  console.setBind(bindableKeys[index], command);
}

}  // namespace

// Each frame re-asserts both binds and writes the selected keys into plugin_bind and
// camera_bind, so the binds removed at unload are the ones this panel made. The labels and
// texts are user-visible and kept as they are.
void ScorewarpPlugin::drawSettings() {
  CVarWrapper enabled = cvarManager->getCvar(names::kEnabledVariable);
  if (!enabled) return;
  bool enabledFlag = enabled.getBoolValue();

  ImGui::TextUnformatted("Plugin settings");
  if (ImGui::Checkbox("Enable plugin", &enabledFlag)) enabled.setValue(enabledFlag ? 1 : 0);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Enable/Disable Plugin");

  keySelector(*cvarManager, "Select key binding for Scorewarp", scorewarpKeyIndex,
              names::kScorewarpCommand);
  keySelector(*cvarManager, "Select key binding for Camera Toggle", cameraKeyIndex,
              names::kToggleCameraCommand);

  ImGui::TextUnformatted("(Check out the Bindings-Tab to not overwrite any active bindings)");

  CVarWrapper pluginBind = cvarManager->getCvar(names::kScorewarpKeyVariable);
  CVarWrapper cameraBind = cvarManager->getCvar(names::kCameraKeyVariable);
  if (pluginBind && cameraBind) {
    pluginBind.setValue(std::string(bindableKeys[scorewarpKeyIndex]));
    cameraBind.setValue(std::string(bindableKeys[cameraKeyIndex]));
  }
}

std::string ScorewarpPlugin::settingsName() { return names::kTypeName; }

void ScorewarpPlugin::setUiContext(std::uintptr_t context) {
  ImGui::SetCurrentContext(reinterpret_cast<ImGuiContext*>(context));
}

void ScorewarpPlugin::drawWindow() {
  if (!ImGui::Begin(windowTitle.c_str(), &windowOpen, ImGuiWindowFlags_None)) {
    ImGui::End();
    return;
  }
  ImGui::End();
  // The close button cleared windowOpen inside Begin: ask the host to close the window.
  if (windowOpen) return;
  cvarManager->executeCommand(names::kMenuTogglePrefix + menuKey(), true);
}

std::string ScorewarpPlugin::menuKey() { return names::kMenuKey; }

std::string ScorewarpPlugin::titleText() { return windowTitle; }

bool ScorewarpPlugin::blocksGameInput() {
  const ImGuiIO& io = ImGui::GetIO();
  return io.WantCaptureMouse || io.WantCaptureKeyboard;
}

bool ScorewarpPlugin::isOverlay() { return true; }

void ScorewarpPlugin::windowOpened() { windowOpen = true; }

void ScorewarpPlugin::windowClosed() { windowOpen = false; }
