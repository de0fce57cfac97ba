// The repair of what a drawing call leaves open, on the host's own Dear ImGui copy: each kind of
// stack a call can leave open, alone and mixed, inside a host window that has pushes of its own.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <string>

#include "Assertions.h"
#include "uidriving/DrawingStacks.h"
#include "uidriving/UiDriver.h"

namespace {

struct Case {
  const char* name;
  std::function<void()> call;
  const char* repaired;  // what describe says, empty for a balanced call
};

// Draws `call` as the host draws a plug-in's panel: inside a window of the host's, under pushes
// of the host's own that the repair must leave in place. Returns what the repair said, checks
// that every stack and the style's alpha are as they were before the call, and that the frame
// needed no recovery at its end.
std::string drawnInHostWindow(sim::UiDriver& ui, const std::function<void()>& call) {
  std::string said;
  const sim::UiFrameResult result = ui.frame([&] {
    ImGui::Begin("Host");
    ImGui::PushID("host");
    ImGui::PushStyleVar(ImGuiStyleVar_Alpha, 0.9f);
    ImGui::PushItemFlag(ImGuiItemFlags_NoTabStop, true);
    ImGui::BeginGroup();
    const sim::DrawingStacks before = sim::DrawingStacks::current();
    const float alpha = ImGui::GetStyle().Alpha;
    call();
    const sim::StackRepair repair = sim::repairStacks(before);
    said = sim::describe(repair);
    if (repair.windowsEnded > 0) return;
    EXPECT_TRUE(sim::DrawingStacks::current() == before);
    EXPECT_EQ(ImGui::GetStyle().Alpha, alpha);
    ImGui::EndGroup();
    ImGui::PopItemFlag();
    ImGui::PopStyleVar();
    ImGui::PopID();
    ImGui::End();
  });
  EXPECT_TRUE(testhost::cleanFrames(result));
  return said;
}

// Calls that leave each of Dear ImGui's stacks open, alone and together, with what the repair
// says of them.
const Case kUnbalancedCalls[] = {
    {"balanced", [] { ImGui::TextUnformatted("fine"); }, ""},
    {"window", [] { ImGui::Begin("Left open"); }, "left 1 window open"},
    {"child window", [] { ImGui::BeginChild("child"); }, "left 1 window open"},
    {"tooltip", [] { ImGui::BeginTooltip(); }, "left 1 window open"},
    {"pushes inside a window left open",
     [] {
       ImGui::Begin("Left open");
       ImGui::PushStyleVar(ImGuiStyleVar_Alpha, 0.5f);
       ImGui::BeginDisabled();
       ImGui::PushID("inner");
       ImGui::BeginTabBar("tabs");
     },
     "left 1 window open"},
    {"table", [] { ImGui::BeginTable("table", 2); }, "left 1 table open"},
    {"scrolling table",
     [] { ImGui::BeginTable("table", 2, ImGuiTableFlags_ScrollY, ImVec2(100, 100)); },
     "left 1 window open"},
    {"tab bar", [] { ImGui::BeginTabBar("tabs"); }, "left 1 tab bar open"},
    {"tab bar and its tab",
     [] {
       ImGui::BeginTabBar("tabs");
       ImGui::BeginTabItem("tab");
     },
     "left 1 tab bar open, 1 ID pushed"},
    {"tree node", [] { ImGui::TreePush("node"); }, "left 1 tree node open"},
    {"group", [] { ImGui::BeginGroup(); }, "left 1 group open"},
    {"IDs",
     [] {
       ImGui::PushID("a");
       ImGui::PushID(2);
     },
     "left 2 IDs pushed"},
    {"disabled block", [] { ImGui::BeginDisabled(); }, "left 1 disabled block open"},
    {"item flag in a disabled block",
     [] {
       ImGui::BeginDisabled();
       ImGui::PushButtonRepeat(true);
     },
     "left 1 disabled block open, 1 item flag pushed"},
    {"disabled block after an item flag",
     [] {
       ImGui::PushItemFlag(ImGuiItemFlags_NoNav, true);
       ImGui::BeginDisabled();
       ImGui::BeginDisabled();
     },
     "left 2 disabled blocks open, 1 item flag pushed"},
    {"colour", [] { ImGui::PushStyleColor(ImGuiCol_Text, 0xff00ff00u); }, "left 1 colour pushed"},
    {"style variables",
     [] {
       ImGui::PushStyleVar(ImGuiStyleVar_Alpha, 0.5f);
       ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(1, 1));
     },
     "left 2 style variables pushed"},
    {"focus scope", [] { ImGui::PushFocusScope(ImGui::GetID("scope")); },
     "left 1 focus scope pushed"},
    {"font", [] { ImGui::PushFont(ImGui::GetFont()); }, "left 1 font pushed"},
    {"all at once",
     [] {
       ImGui::BeginDisabled();
       ImGui::PushButtonRepeat(true);
       ImGui::PushItemFlag(ImGuiItemFlags_NoTabStop, true);
       ImGui::PushFocusScope(ImGui::GetID("scope"));
       ImGui::BeginTabBar("tabs");
       ImGui::BeginGroup();
       ImGui::TreePush("node");
       ImGui::PushStyleColor(ImGuiCol_Text, 0xff00ff00u);
     },
     "left 1 tab bar open, 1 tree node open, 1 group open, 1 disabled block open, 2 item "
     "flags pushed, 1 colour pushed, 1 focus scope pushed"},
    // Layouts that end with the window they are in are the window's to close.
    {"columns", [] { ImGui::Columns(2, "columns"); }, ""},
    {"clip rectangle", [] { ImGui::PushClipRect(ImVec2(0, 0), ImVec2(10, 10), true); }, ""},
};

TEST(DrawingStacks, EveryStackACallLeavesOpenIsClosedAndNamed) {
  sim::UiDriver ui;
  for (const Case& c : kUnbalancedCalls) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(drawnInHostWindow(ui, c.call), c.repaired);
    // The next frame draws as if the call had never been made.
    EXPECT_EQ(drawnInHostWindow(ui, [] {}), "");
  }
}

// A call that ends the window it was drawn in leaves the host nothing to end.
TEST(DrawingStacks, AWindowEndedByTheCallIsReportedAndNotEndedAgain) {
  sim::UiDriver ui;
  std::string said;
  const sim::UiFrameResult result = ui.frame([&] {
    ImGui::Begin("Host");
    const sim::DrawingStacks before = sim::DrawingStacks::current();
    ImGui::End();
    const sim::StackRepair repair = sim::repairStacks(before);
    said = sim::describe(repair);
    if (repair.windowsEnded == 0) ImGui::End();
  });
  EXPECT_EQ(said, "ended 1 window it did not begin");
  EXPECT_TRUE(testhost::cleanFrames(result));
  EXPECT_EQ(drawnInHostWindow(ui, [] {}), "");
}

}  // namespace
