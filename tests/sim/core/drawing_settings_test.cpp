// The style and IO settings a drawing call writes directly, on the host's own Dear ImGui copy:
// each is put back after the call and named, whatever the call pushed around it, and the next
// frame starts as if the call had never been made (Dear ImGui asserts on several of them).
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstring>
#include <functional>
#include <string>

#include "Assertions.h"
#include "uidriving/DrawingSettings.h"
#include "uidriving/DrawingStacks.h"
#include "uidriving/UiDriver.h"

namespace {

struct Case {
  const char* name;
  std::function<void()> call;
  const char* said;  // what restore() says, empty for a call that changed nothing
};

const Case kDirectChanges[] = {
    {"pushed and popped",
     [] {
       ImGui::PushStyleVar(ImGuiStyleVar_Alpha, 0.5f);
       ImGui::PushStyleColor(ImGuiCol_Text, 0xff00ff00u);
       ImGui::PopStyleColor();
       ImGui::PopStyleVar();
     },
     ""},
    {"an alpha Dear ImGui asserts on", [] { ImGui::GetStyle().Alpha = 2.0f; },
     "changed Dear ImGui's style (Alpha) directly; the host put it back (push and pop style "
     "values instead)"},
    {"a minimum window size Dear ImGui asserts on",
     [] { ImGui::GetStyle().WindowMinSize = ImVec2(0, 0); },
     "changed Dear ImGui's style (WindowMinSize) directly; the host put it back (push and pop "
     "style values instead)"},
    {"one colour", [] { ImGui::GetStyle().Colors[ImGuiCol_WindowBg] = ImVec4(1, 0, 0, 1); },
     "changed Dear ImGui's style (colour WindowBg) directly; the host put it back (push and pop "
     "style values instead)"},
    {"the light colours", [] { ImGui::StyleColorsLight(); },
     "changed Dear ImGui's style (35 colours) directly; the host put it back (push and pop style "
     "values instead)"},
    {"a whole style assigned",
     [] {
       ImGuiStyle style;
       style.Alpha = 0.5f;
       style.Colors[ImGuiCol_Text] = ImVec4(1, 0, 0, 1);
       ImGui::GetStyle() = style;
     },
     "changed Dear ImGui's style (Alpha, colour Text) directly; the host put it back (push and "
     "pop style values instead)"},
    {"the font scale", [] { ImGui::GetIO().FontGlobalScale = 3.0f; },
     "changed Dear ImGui's IO (FontGlobalScale) directly; the host put it back"},
    {"Ctrl held in the middle of a frame, which Dear ImGui asserts on",
     [] { ImGui::GetIO().KeyCtrl = true; },
     "changed Dear ImGui's IO (KeyCtrl) directly; the host put it back"},
    {"configuration and input",
     [] {
       ImGuiIO& io = ImGui::GetIO();
       io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
       io.IniFilename = "plugin.ini";
       io.KeyMap[ImGuiKey_Space] = 600;
       io.MousePos = ImVec2(1, 1);
     },
     "changed Dear ImGui's IO (ConfigFlags, IniFilename, KeyMap, MousePos) directly; the host "
     "put it back"},
    {"style and IO, inside a push left open",
     [] {
       ImGui::PushStyleVar(ImGuiStyleVar_Alpha, 0.5f);
       ImGui::GetStyle().Alpha = 2.0f;
       ImGui::GetStyle().FrameRounding = 9.0f;
       ImGui::GetIO().DisplaySize = ImVec2(-1, -1);
     },
     "changed Dear ImGui's style (FrameRounding) and IO (DisplaySize) directly; the host put "
     "them back (push and pop style values instead)"},
};

// The bytes of the current context's style and of its IO's settings and input, for comparing.
std::string settingsBytes() {
  const ImGuiIO& io = ImGui::GetIO();
  const auto* ioStart = reinterpret_cast<const char*>(&io.ConfigFlags);
  const auto* ioEnd = reinterpret_cast<const char*>(&io.WantCaptureMouse);
  std::string bytes(reinterpret_cast<const char*>(&ImGui::GetStyle()), sizeof(ImGuiStyle));
  return bytes.append(ioStart, ioEnd);
}

// Draws `call` inside a window of the host's, as the host draws a plug-in's panel, the stacks
// repaired and then the settings restored; returns what the restore said.
std::string drawnInHostWindow(sim::UiDriver& ui, const std::function<void()>& call) {
  std::string said;
  const sim::UiFrameResult result = ui.frame([&] {
    ImGui::Begin("Host");
    const std::string was = settingsBytes();
    const sim::DrawingStacks stacks = sim::DrawingStacks::current();
    const sim::DrawingSettings settings = sim::DrawingSettings::current();
    call();
    sim::repairStacks(stacks);
    said = settings.restore();
    EXPECT_TRUE(settingsBytes() == was) << "a setting was not put back";
    ImGui::End();
  });
  EXPECT_TRUE(testhost::cleanFrames(result));
  return said;
}

TEST(DrawingSettings, EverySettingACallWritesDirectlyIsPutBackAndNamed) {
  sim::UiDriver ui;
  for (const Case& c : kDirectChanges) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(drawnInHostWindow(ui, c.call), c.said);
    // The next frame starts, and draws, as if the call had never been made.
    EXPECT_EQ(drawnInHostWindow(ui, [] {}), "");
  }
}

}  // namespace
