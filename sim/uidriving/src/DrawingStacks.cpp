#include "uidriving/DrawingStacks.h"

#include <imgui.h>
#include <imgui_internal.h>

namespace sim {

namespace {

// Closes entries of one stack with `close` while `depth()` is above `target`; the number
// closed. Stops where a close makes no progress, so that a stack Dear ImGui will not close
// cannot hold the host.
template <class Depth, class Close>
int closeDownTo(int target, Depth depth, Close close) {
  int closed = 0;
  for (int now = depth(); now > target; now = depth()) {
    close();
    if (depth() >= now) break;
    ++closed;
  }
  return closed;
}

// Tab bars left open in the current window. EndTabBar pops the ID its tab bar pushed; where the
// call popped that ID already, or the window skips its items (EndTabBar then does nothing), the
// tab bars are dropped from the stack instead.
int closeTabBars(const DrawingStacks& before) {
  ImGuiContext& g = *GImGui;
  ImGuiWindow* window = g.CurrentWindow;
  const int open = g.CurrentTabBarStack.Size - before.tabBars;
  while (g.CurrentTabBarStack.Size > before.tabBars && g.CurrentTabBar != nullptr &&
         !window->SkipItems && window->IDStack.Size > before.ids) {
    ImGui::EndTabBar();
  }
  if (g.CurrentTabBarStack.Size > before.tabBars) {
    g.CurrentTabBarStack.resize(before.tabBars);
    g.CurrentTabBar = before.tabBar;
  }
  return open > 0 ? open : 0;
}

// The stacks of the window the call started in, which are closed only while it is still open:
// tables, tab bars, tree nodes, groups and IDs, in that order. One count per stack.
void closeInWindow(const DrawingStacks& before, int (&closed)[5]) {
  ImGuiContext& g = *GImGui;
  ImGuiWindow* window = g.CurrentWindow;
  // A scrolling table's own child window is ended with the table, by endWindows.
  auto tableHere = [&] {
    return g.CurrentTable != nullptr && g.CurrentTable->OuterWindow == window;
  };
  closed[0] = closeDownTo(
      before.tables, [&] { return tableHere() ? g.TablesTempDataStacked : 0; }, ImGui::EndTable);
  closed[1] = closeTabBars(before);
  // TreePop pops the ID its node pushed; without it, the node's indent is undone alone.
  closed[2] = closeDownTo(
      before.treeNodes, [&] { return window->DC.TreeDepth; },
      [&] {
        if (window->IDStack.Size > before.ids) {
          ImGui::TreePop();
        } else {
          ImGui::Unindent();
          --window->DC.TreeDepth;
        }
      });
  closed[3] = closeDownTo(
      before.groups,
      [&] {
        // A group of another window (ended with it) is not this window's to close.
        return g.GroupStack.Size > 0 && g.GroupStack.back().WindowID == window->ID
                   ? g.GroupStack.Size
                   : 0;
      },
      ImGui::EndGroup);
  closed[4] = closeDownTo(
      before.ids, [&] { return window->IDStack.Size; }, [] { ImGui::PopID(); });
}

// The context's own stacks: disabled blocks, item flags, colours, style variables, focus
// scopes and fonts. One count per stack, in that order.
void closeInContext(const DrawingStacks& before, int (&closed)[6]) {
  ImGuiContext& g = *GImGui;
  auto itemFlags = [&] { return g.ItemFlagsStack.Size; };
  // A disabled block keeps its state in the item flags stack, and EndDisabled gives the style's
  // alpha back only when the flags it uncovers are no longer disabled: the item flags pushed
  // above the open blocks go first, then the blocks, then the item flags pushed below them.
  const int blocks = g.DisabledStackSize - before.disabled;
  closed[1] =
      closeDownTo(before.itemFlags + (blocks > 0 ? blocks : 0), itemFlags, ImGui::PopItemFlag);
  closed[0] = closeDownTo(
      before.disabled, [&] { return static_cast<int>(g.DisabledStackSize); },
      [&] {
        if (g.ItemFlagsStack.Size > 1) {
          ImGui::EndDisabled();
        } else {
          --g.DisabledStackSize;
        }
      });
  closed[1] += closeDownTo(before.itemFlags, itemFlags, ImGui::PopItemFlag);
  closed[2] = closeDownTo(
      before.colors, [&] { return g.ColorStack.Size; }, [] { ImGui::PopStyleColor(); });
  closed[3] = closeDownTo(
      before.styleVars, [&] { return g.StyleVarStack.Size; }, [] { ImGui::PopStyleVar(); });
  closed[4] = closeDownTo(
      before.focusScopes, [&] { return g.FocusScopeStack.Size; }, ImGui::PopFocusScope);
  closed[5] = closeDownTo(
      before.fonts, [&] { return g.FontStack.Size; }, ImGui::PopFont);
}

// Ends the windows the call left open, innermost first, each once what was opened in it is
// closed. Dear ImGui's own recovery (ErrorCheckEndWindowRecover) is not used for this: after
// ending a scrolling table, which ends the child window it scrolls in, it goes on popping in the
// window around it, the host's pushes included.
void endWindows(const DrawingStacks& before) {
  ImGuiContext& g = *GImGui;
  for (int open = g.CurrentWindowStack.Size; open > before.windows;) {
    ImGuiWindow* window = g.CurrentWindow;
    // Every window starts with its one ID and no tree node; the context's stacks are as Begin
    // recorded them. Tables and tab bars are closed down to where the call found them.
    const ImGuiStackSizes& begun = g.CurrentWindowStack.back().StackSizesOnBegin;
    const ImGuiTable* table = g.CurrentTable;
    const bool scrolling =
        table != nullptr && table->InnerWindow == window && table->OuterWindow != window;
    DrawingStacks target = before;
    // The child window a table scrolls in holds the ID the table pushed, which EndTable pops.
    target.ids = scrolling ? 2 : 1;
    target.treeNodes = 0;
    target.groups = begun.SizeOfGroupStack;
    target.disabled = begun.SizeOfDisabledStack;
    target.itemFlags = begun.SizeOfItemFlagsStack;
    target.focusScopes = begun.SizeOfFocusScopeStack;
    target.styleVars = begun.SizeOfStyleVarStack;
    target.colors = begun.SizeOfColorStack;
    target.fonts = begun.SizeOfFontStack;
    int inWindow[5] = {};
    int inContext[6] = {};
    closeInWindow(target, inWindow);
    closeInContext(target, inContext);
    if (scrolling) {
      ImGui::EndTable();
    } else if ((window->Flags & ImGuiWindowFlags_ChildWindow) != 0) {
      ImGui::EndChild();
    } else {
      ImGui::End();
    }
    // An end Dear ImGui refused would come round again.
    if (g.CurrentWindowStack.Size >= open) break;
    open = g.CurrentWindowStack.Size;
  }
}

// "1 window open", "2 style variables pushed"; nothing for none.
void count(std::vector<std::string>& phrases, int number, const char* one, const char* many) {
  if (number <= 0) return;
  phrases.push_back(std::to_string(number) + " " + (number == 1 ? one : many));
}

}  // namespace

DrawingStacks DrawingStacks::current() {
  const ImGuiContext& g = *GImGui;
  const ImGuiWindow* window = g.CurrentWindow;
  DrawingStacks stacks;
  stacks.windows = g.CurrentWindowStack.Size;
  stacks.ids = window != nullptr ? window->IDStack.Size : 0;
  stacks.treeNodes = window != nullptr ? window->DC.TreeDepth : 0;
  stacks.tables = g.TablesTempDataStacked;
  stacks.tabBars = g.CurrentTabBarStack.Size;
  stacks.tabBar = g.CurrentTabBar;
  stacks.groups = g.GroupStack.Size;
  stacks.disabled = g.DisabledStackSize;
  stacks.itemFlags = g.ItemFlagsStack.Size;
  stacks.focusScopes = g.FocusScopeStack.Size;
  stacks.styleVars = g.StyleVarStack.Size;
  stacks.colors = g.ColorStack.Size;
  stacks.fonts = g.FontStack.Size;
  return stacks;
}

StackRepair repairStacks(const DrawingStacks& before) {
  ImGuiContext& g = *GImGui;
  StackRepair repair;
  const int windows = g.CurrentWindowStack.Size - before.windows;
  if (windows < 0) repair.windowsEnded = -windows;
  count(repair.leftOpen, windows, "window open", "windows open");
  endWindows(before);

  // Once the call ended the window it started in, what was open in that window went with it.
  int inWindow[5] = {};
  if (repair.windowsEnded == 0 && g.CurrentWindow != nullptr) closeInWindow(before, inWindow);
  int inContext[6] = {};
  closeInContext(before, inContext);

  std::vector<std::string>& open = repair.leftOpen;
  count(open, inWindow[0], "table open", "tables open");
  count(open, inWindow[1], "tab bar open", "tab bars open");
  count(open, inWindow[2], "tree node open", "tree nodes open");
  count(open, inWindow[3], "group open", "groups open");
  count(open, inWindow[4], "ID pushed", "IDs pushed");
  count(open, inContext[0], "disabled block open", "disabled blocks open");
  count(open, inContext[1], "item flag pushed", "item flags pushed");
  count(open, inContext[2], "colour pushed", "colours pushed");
  count(open, inContext[3], "style variable pushed", "style variables pushed");
  count(open, inContext[4], "focus scope pushed", "focus scopes pushed");
  count(open, inContext[5], "font pushed", "fonts pushed");
  return repair;
}

std::string describe(const StackRepair& repair) {
  std::string text;
  if (repair.windowsEnded > 0) {
    text = "ended " + std::to_string(repair.windowsEnded) +
           (repair.windowsEnded == 1 ? " window" : " windows") + " it did not begin";
  }
  for (std::size_t i = 0; i < repair.leftOpen.size(); ++i) {
    if (i == 0) text += text.empty() ? "left " : "; left ";
    if (i > 0) text += ", ";
    text += repair.leftOpen[i];
  }
  return text;
}

}  // namespace sim
