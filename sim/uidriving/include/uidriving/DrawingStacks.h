#pragma once

#include <string>
#include <vector>

struct ImGuiTabBar;

namespace sim {

// The depth of every stack of the current Dear ImGui context that a plug-in's drawing call must
// leave as it found it: the stacks Dear ImGui itself checks when a window ends (its
// ImGuiStackSizes) and those its error recovery closes (tables, tab bars, tree nodes), and the
// windows begun. Taken by the host, with its own Dear ImGui copy, right before each plug-in
// drawing call.
struct DrawingStacks {
  // Windows begun, popups, child windows and tooltips included.
  int windows = 0;
  // In the current window.
  int ids = 0;
  int treeNodes = 0;
  // In the context, bound to the window they were opened in.
  int tables = 0;
  int tabBars = 0;
  ImGuiTabBar* tabBar = nullptr;
  int groups = 0;
  // In the context.
  int disabled = 0;
  int itemFlags = 0;
  int focusScopes = 0;
  int styleVars = 0;
  int colors = 0;
  int fonts = 0;

  // The depths in the current context (the host's); a frame must be under way.
  static DrawingStacks current();
  bool operator==(const DrawingStacks&) const = default;
};

// What repairStacks found and mended.
struct StackRepair {
  // One phrase per stack left too deep, in the order they were closed, e.g. "1 window open",
  // "1 tab bar open", "2 style variables pushed".
  std::vector<std::string> leftOpen;
  // Windows ended that the call had not begun (the host's own): the host must not end them
  // again.
  int windowsEnded = 0;

  bool balanced() const { return leftOpen.empty() && windowsEnded == 0; }
};

// Brings the current context's stacks back to `before`, taken before the plug-in's drawing
// call. Windows left open are ended, each once what was opened in it is closed; then, in the
// window the call started in, each stack is closed or popped back to its depth in `before`,
// innermost kinds first (tables, tab bars, tree nodes, groups, IDs, disabled blocks, item flags,
// colours, style variables, focus scopes, fonts). Nothing the host had open before the call is
// closed. Stacks the call left shallower than it found them cannot be refilled and are left.
// Layouts Dear ImGui closes when the window ends (columns, clip rectangles) are not stacks here.
StackRepair repairStacks(const DrawingStacks& before);

// What a repair mended, as the words after the call's name: "left 1 window open, 1 style
// variable pushed" or "ended 1 window it did not begin". Empty when it was balanced.
std::string describe(const StackRepair& repair);

}  // namespace sim
