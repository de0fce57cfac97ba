#pragma once

#include <string>
#include <vector>

namespace sim {

// The sizes of the current Dear ImGui context's stacks that a plug-in's drawing call must leave
// as it found them: windows begun, and, in the current window, IDs, style variables, colours,
// fonts and groups pushed. Taken by the host right before each plug-in drawing call.
struct DrawingStacks {
  int windows = 0;
  int ids = 0;
  int styleVars = 0;
  int colors = 0;
  int fonts = 0;
  int groups = 0;

  // The sizes in the current context (the host's); a frame must be under way.
  static DrawingStacks current();
};

// What repairStacks found and mended.
struct StackRepair {
  // One phrase per stack left too deep, e.g. "1 window open", "2 style variables pushed".
  std::vector<std::string> leftOpen;
  // Windows ended that the call had not begun (the host's own): the host must not end them
  // again.
  int windowsEnded = 0;

  bool balanced() const { return leftOpen.empty() && windowsEnded == 0; }
};

// Brings the current context's stacks back to `before`, taken before the plug-in's drawing
// call, with Dear ImGui's own recovery (windows left open are ended, with whatever was pushed
// in them; then what was pushed in the window the call started in is popped). Stacks the call
// left shallower than it found them other than windows cannot be refilled and are left.
StackRepair repairStacks(const DrawingStacks& before);

// What a repair mended, as the words after the call's name: "left 1 window open, 1 style
// variable pushed" or "ended 1 window it did not begin". Empty when it was balanced.
std::string describe(const StackRepair& repair);

}  // namespace sim
