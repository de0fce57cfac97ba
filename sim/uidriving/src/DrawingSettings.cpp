/*
 * Copies the current context's style and one run of IO as raw bytes, and later compares them with
 * the context, names what differs and overwrites it. Comparing the whole blocks decides whether
 * anything is put back; the two field tables serve only the message. Taking the settings and
 * restoring them both act on whichever context is current, so it has to be the same one. Settings
 * kept across frames need their platform fields refreshed before the next restore, which would
 * otherwise undo the platform's changes.
 */
#include "uidriving/DrawingSettings.h"

#include <imgui.h>

#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace sim {

namespace {

// A field of ImGuiStyle or ImGuiIO, by name, for the message that names what changed.
struct Field {
  const char* name;
  std::size_t offset;
  // Covers the whole member, so an array such as KeysDown is one entry and is named once however
  // many of its elements differ.
  std::size_t size;
};

// The member's own identifier becomes the text of the message: SCOREWARP_STYLE(Alpha) gives
// "Alpha" with its offset and size. A field left out of a table would still be put back, but
// without being named.
#define SCOREWARP_FIELD(Type, name) \
  { #name, offsetof(Type, name), sizeof(Type::name) }
#define SCOREWARP_STYLE(name) SCOREWARP_FIELD(ImGuiStyle, name)
#define SCOREWARP_IO(name) SCOREWARP_FIELD(ImGuiIO, name)

// Every field of the style but its colours, which are named by Dear ImGui.
const Field kStyleFields[] = {
    SCOREWARP_STYLE(Alpha),
    SCOREWARP_STYLE(DisabledAlpha),
    SCOREWARP_STYLE(WindowPadding),
    SCOREWARP_STYLE(WindowRounding),
    SCOREWARP_STYLE(WindowBorderSize),
    SCOREWARP_STYLE(WindowMinSize),
    SCOREWARP_STYLE(WindowTitleAlign),
    SCOREWARP_STYLE(WindowMenuButtonPosition),
    SCOREWARP_STYLE(ChildRounding),
    SCOREWARP_STYLE(ChildBorderSize),
    SCOREWARP_STYLE(PopupRounding),
    SCOREWARP_STYLE(PopupBorderSize),
    SCOREWARP_STYLE(FramePadding),
    SCOREWARP_STYLE(FrameRounding),
    SCOREWARP_STYLE(FrameBorderSize),
    SCOREWARP_STYLE(ItemSpacing),
    SCOREWARP_STYLE(ItemInnerSpacing),
    SCOREWARP_STYLE(CellPadding),
    SCOREWARP_STYLE(TouchExtraPadding),
    SCOREWARP_STYLE(IndentSpacing),
    SCOREWARP_STYLE(ColumnsMinSpacing),
    SCOREWARP_STYLE(ScrollbarSize),
    SCOREWARP_STYLE(ScrollbarRounding),
    SCOREWARP_STYLE(GrabMinSize),
    SCOREWARP_STYLE(GrabRounding),
    SCOREWARP_STYLE(LogSliderDeadzone),
    SCOREWARP_STYLE(TabRounding),
    SCOREWARP_STYLE(TabBorderSize),
    SCOREWARP_STYLE(TabMinWidthForCloseButton),
    SCOREWARP_STYLE(ColorButtonPosition),
    SCOREWARP_STYLE(ButtonTextAlign),
    SCOREWARP_STYLE(SelectableTextAlign),
    SCOREWARP_STYLE(DisplayWindowPadding),
    SCOREWARP_STYLE(DisplaySafeAreaPadding),
    SCOREWARP_STYLE(MouseCursorScale),
    SCOREWARP_STYLE(AntiAliasedLines),
    SCOREWARP_STYLE(AntiAliasedLinesUseTex),
    SCOREWARP_STYLE(AntiAliasedFill),
    SCOREWARP_STYLE(CurveTessellationTol),
    SCOREWARP_STYLE(CircleTessellationMaxError),
};

// IO's settings and input, as DrawingSettings keeps them.
const Field kIoFields[] = {
    SCOREWARP_IO(ConfigFlags),
    SCOREWARP_IO(BackendFlags),
    SCOREWARP_IO(DisplaySize),
    SCOREWARP_IO(DeltaTime),
    SCOREWARP_IO(IniSavingRate),
    SCOREWARP_IO(IniFilename),
    SCOREWARP_IO(LogFilename),
    SCOREWARP_IO(MouseDoubleClickTime),
    SCOREWARP_IO(MouseDoubleClickMaxDist),
    SCOREWARP_IO(MouseDragThreshold),
    SCOREWARP_IO(KeyMap),
    SCOREWARP_IO(KeyRepeatDelay),
    SCOREWARP_IO(KeyRepeatRate),
    SCOREWARP_IO(UserData),
    SCOREWARP_IO(Fonts),
    SCOREWARP_IO(FontGlobalScale),
    SCOREWARP_IO(FontAllowUserScaling),
    SCOREWARP_IO(FontDefault),
    SCOREWARP_IO(DisplayFramebufferScale),
    SCOREWARP_IO(MouseDrawCursor),
    SCOREWARP_IO(ConfigMacOSXBehaviors),
    SCOREWARP_IO(ConfigInputTextCursorBlink),
    SCOREWARP_IO(ConfigDragClickToInputText),
    SCOREWARP_IO(ConfigWindowsResizeFromEdges),
    SCOREWARP_IO(ConfigWindowsMoveFromTitleBarOnly),
    SCOREWARP_IO(ConfigMemoryCompactTimer),
    SCOREWARP_IO(BackendPlatformName),
    SCOREWARP_IO(BackendRendererName),
    SCOREWARP_IO(BackendPlatformUserData),
    SCOREWARP_IO(BackendRendererUserData),
    SCOREWARP_IO(BackendLanguageUserData),
    SCOREWARP_IO(GetClipboardTextFn),
    SCOREWARP_IO(SetClipboardTextFn),
    SCOREWARP_IO(ClipboardUserData),
    SCOREWARP_IO(ImeSetInputScreenPosFn),
    SCOREWARP_IO(ImeWindowHandle),
    SCOREWARP_IO(MousePos),
    SCOREWARP_IO(MouseDown),
    SCOREWARP_IO(MouseWheel),
    SCOREWARP_IO(MouseWheelH),
    SCOREWARP_IO(KeyCtrl),
    SCOREWARP_IO(KeyShift),
    SCOREWARP_IO(KeyAlt),
    SCOREWARP_IO(KeySuper),
    SCOREWARP_IO(KeysDown),
    SCOREWARP_IO(NavInputs),
};

#undef SCOREWARP_IO
#undef SCOREWARP_STYLE
#undef SCOREWARP_FIELD

// The names of the fields of `fields` whose bytes differ between `was` and `is`, copies of the
// structure from its offset `base` on.
void changedFields(std::vector<std::string>& names, std::span<const Field> fields,
                   const unsigned char* was, const unsigned char* is, std::size_t base = 0) {
  for (const Field& field : fields) {
    // Offsets count from the start of the structure, the copies from `base`: a field 8 bytes past
    // `base` is at index 8 of both. A field before `base` would wrap this unsigned subtraction, so
    // a table may list only fields from `base` on.
    const std::size_t at = field.offset - base;
    if (std::memcmp(was + at, is + at, field.size) != 0) {
      names.emplace_back(field.name);
    }
  }
}

// "Alpha, colour Text", "48 colours": a colour or two by name, more by their number.
void changedColours(std::vector<std::string>& names, const ImGuiStyle& was, const ImGuiStyle& is) {
  std::vector<int> changed;
  for (int i = 0; i < ImGuiCol_COUNT; ++i) {
    if (std::memcmp(&was.Colors[i], &is.Colors[i], sizeof(ImVec4)) != 0) changed.push_back(i);
  }
  // Two changed colours are named one by one; three become "3 colours", which keeps a replaced
  // palette from filling the message.
  if (changed.size() > 2) {
    names.push_back(std::to_string(changed.size()) + " colours");
    return;
  }
  for (int i : changed) names.push_back(std::string("colour ") + ImGui::GetStyleColorName(i));
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

unsigned char* ioBytes(ImGuiIO& io, std::size_t offset) {
  // The cast comes first so that the offset counts bytes, not whole ImGuiIO structures.
  return reinterpret_cast<unsigned char*>(&io) + offset;
}

}  // namespace

DrawingSettings DrawingSettings::current() {
  DrawingSettings settings;
  // A raw copy, as no ImGuiStyle has been constructed in the union to assign to. The cast to void*
  // marks overwriting the bytes of a class type as intended.
  std::memcpy(static_cast<void*>(&settings.style_), &ImGui::GetStyle(), sizeof(ImGuiStyle));
  std::memcpy(settings.io_, ioBytes(ImGui::GetIO(), kIoBegin), sizeof settings.io_);
  return settings;
}

void DrawingSettings::takePlatformFields(bool input) {
  ImGuiIO& io = ImGui::GetIO();
  auto take = [&](std::size_t offset, std::size_t size) {
    // io_ starts at kIoBegin, hence the subtraction. The range taken must lie between kIoBegin and
    // kIoEnd, or the copy would run outside the array.
    std::memcpy(io_ + (offset - kIoBegin), ioBytes(io, offset), size);
  };
  take(offsetof(ImGuiIO, DisplaySize), sizeof io.DisplaySize);
  take(offsetof(ImGuiIO, DeltaTime), sizeof io.DeltaTime);
  take(offsetof(ImGuiIO, DisplayFramebufferScale), sizeof io.DisplayFramebufferScale);
  // One span from MousePos to the end of the kept range, relying on the mouse, key and navigation
  // fields lying together there in ImGuiIO. Without `input` the kept values stay, and a later
  // restore() puts the pointer and keys back to them.
  if (input) take(offsetof(ImGuiIO, MousePos), kIoEnd - offsetof(ImGuiIO, MousePos));
}

std::string DrawingSettings::restore() const {
  ImGuiStyle& style = ImGui::GetStyle();
  unsigned char* io = ioBytes(ImGui::GetIO(), kIoBegin);
  const bool styleChanged = std::memcmp(&style, &style_, sizeof(ImGuiStyle)) != 0;
  const bool ioChanged = std::memcmp(io, io_, sizeof io_) != 0;
  // The usual case ends here, after two block comparisons and before any name is collected.
  if (!styleChanged && !ioChanged) return {};
  std::vector<std::string> styleNames;
  std::vector<std::string> ioNames;
  if (styleChanged) {
    const auto* was = reinterpret_cast<const unsigned char*>(&style_);
    changedFields(styleNames, kStyleFields, was, reinterpret_cast<unsigned char*>(&style));
    // The names, colours included, have to be gathered before the copy below, which wipes out the
    // differences they are found by.
    changedColours(styleNames, style_, style);
    std::memcpy(static_cast<void*>(&style), &style_, sizeof(ImGuiStyle));
  }
  if (ioChanged) {
    // Both pointers already stand at kIoBegin, so it is passed as the base for the table's
    // offsets.
    changedFields(ioNames, kIoFields, io_, io, kIoBegin);
    std::memcpy(io, io_, sizeof io_);
  }
  // Only bytes between fields (padding) differed: put back, nothing to say.
  if (styleNames.empty() && ioNames.empty()) return {};
  std::string what;
  if (!styleNames.empty()) what = "style (" + joined(styleNames) + ")";
  // With IO alone changed the text starts at "IO ("; after a style part it continues with " and IO
  // (".
  if (!ioNames.empty()) what += (what.empty() ? "IO (" : " and IO (") + joined(ioNames) + ")";
  // The advice to push and pop applies to style values, so it is left out when only IO changed: a
  // moved pointer gives "changed Dear ImGui's IO (MousePos) directly; the host put it back".
  if (styleNames.empty()) return "changed Dear ImGui's " + what + " directly; the host put it back";
  return "changed Dear ImGui's " + what + " directly; the host put " +
         (ioNames.empty() ? "it" : "them") + " back (push and pop style values instead)";
}

}  // namespace sim
