/*
 * Measures how deep the current Dear ImGui context's stacks are and unwinds what a drawing call
 * left on them. repairStacks takes a second snapshot, words the differences from the first, and
 * only then pops; describe joins those words into one text. Snapshots and repair go through
 * GImGui, so the same context must be current for both.
 */
#include "DrawingStacks.h"

#include <imgui.h>
#include <imgui_internal.h>

namespace sim {

namespace {

// The recovery's own report of each repair; the counts below say what was repaired.
void ignore(void* /*user*/, const char* /*format*/, ...) {}

// "1 window open", "2 windows open".
std::string count(int number, const char* one, const char* many, const char* state) {
  return std::to_string(number) + " " + (number == 1 ? one : many) + " " + state;
}

}  // namespace

DrawingStacks DrawingStacks::current() {
  const ImGuiContext& g = *GImGui;
  DrawingStacks stacks;
  stacks.windows = g.CurrentWindowStack.Size;
  // Each window has its own ID stack, so two of these sizes compare only within the same window.
  stacks.ids = g.CurrentWindow != nullptr ? g.CurrentWindow->IDStack.Size : 0;
  stacks.styleVars = g.StyleVarStack.Size;
  stacks.colors = g.ColorStack.Size;
  stacks.fonts = g.FontStack.Size;
  stacks.groups = g.GroupStack.Size;
  return stacks;
}

StackRepair repairStacks(const DrawingStacks& before) {
  ImGuiContext& g = *GImGui;
  const DrawingStacks after = DrawingStacks::current();
  StackRepair repair;
  if (after.windows < before.windows) repair.windowsEnded = before.windows - after.windows;

  // Negative when the call ended windows it had not begun: 2 before and 1 after give -1, and
  // neither windows nor IDs are reported as left.
  const int windows = after.windows - before.windows;
  if (windows > 0) repair.leftOpen.push_back(count(windows, "window", "windows", "open"));
  // Pushes inside a window left open are that window's; those in the window the call started
  // in are the call's own.
  if (windows == 0 && after.ids > before.ids) {
    repair.leftOpen.push_back(count(after.ids - before.ids, "ID", "IDs", "pushed"));
  }
  // This stack and the three below belong to the context, not to a window, so their counts include
  // pushes made inside a window left open.
  if (after.styleVars > before.styleVars) {
    repair.leftOpen.push_back(
        count(after.styleVars - before.styleVars, "style variable", "style variables", "pushed"));
  }
  if (after.colors > before.colors) {
    repair.leftOpen.push_back(count(after.colors - before.colors, "colour", "colours", "pushed"));
  }
  if (after.fonts > before.fonts) {
    repair.leftOpen.push_back(count(after.fonts - before.fonts, "font", "fonts", "pushed"));
  }
  if (after.groups > before.groups) {
    repair.leftOpen.push_back(count(after.groups - before.groups, "group", "groups", "open"));
  }

  while (g.CurrentWindowStack.Size > before.windows) {
    ImGui::ErrorCheckEndWindowRecover(ignore, nullptr);
    if ((g.CurrentWindow->Flags & ImGuiWindowFlags_ChildWindow) != 0) {
      ImGui::EndChild();
    } else {
      ImGui::End();
    }
  }
  // With a window too many ended, the current window may not be the one before.ids was measured
  // in.
  if (repair.windowsEnded == 0) {
    while (g.GroupStack.Size > before.groups) ImGui::EndGroup();
    while (g.CurrentWindow != nullptr && g.CurrentWindow->IDStack.Size > before.ids) {
      ImGui::PopID();
    }
  }
  // Sizes are read again because ending the windows may already have popped some; with 3 now and 1
  // before, 2 are popped.
  if (g.StyleVarStack.Size > before.styleVars) {
    ImGui::PopStyleVar(g.StyleVarStack.Size - before.styleVars);
  }
  if (g.ColorStack.Size > before.colors) {
    ImGui::PopStyleColor(g.ColorStack.Size - before.colors);
  }
  while (g.FontStack.Size > before.fonts) ImGui::PopFont();
  return repair;
}

std::string describe(const StackRepair& repair) {
  std::string text;
  if (repair.windowsEnded > 0) {
    text = "ended " + std::to_string(repair.windowsEnded) +
           (repair.windowsEnded == 1 ? " window" : " windows") + " it did not begin";
  }
  for (std::size_t i = 0; i < repair.leftOpen.size(); ++i) {
    // One window ended and one colour left give "ended 1 window it did not begin; left 1 colour
    // pushed".
    if (i == 0) text += text.empty() ? "left " : "; left ";
    if (i > 0) text += ", ";
    text += repair.leftOpen[i];
  }
  return text;
}

}  // namespace sim
