#pragma once

#include <imgui.h>

#include <cstddef>
#include <string>

namespace sim {

// The settings of the current Dear ImGui context that a plug-in's drawing call must not change
// directly, taken by the host right before the call: the whole style (sizes, alpha, colours) and
// IO's configuration and input (flags, display size, font scale, key map, repeat rates, mouse
// and keys). A plug-in changes the style for its own widgets by pushing and popping; what it
// writes into these fields would stay for the host's drawing and for every later frame, and
// some values (an alpha above 1, a minimum window size below 1, Ctrl held in the middle of a
// frame) make Dear ImGui assert at the next frame.
class DrawingSettings {
 public:
  // The settings of the current context (the host's); a frame must be under way.
  static DrawingSettings current();

  // Puts back, in the current context, every field that differs from these settings, and says
  // which, as the words after the call's name: "changed Dear ImGui's style (Alpha, 48 colours)
  // and IO (FontGlobalScale) directly; the host put them back (push and pop style values
  // instead)". Empty when none differs.
  std::string restore() const;

  // Takes the current context's values of the fields a platform writes between frames as these
  // settings' own: the display's size and scale and the time step (the host writes its own
  // before each frame), and with `input` the mouse and the keys (a live window's). For the
  // settings the host keeps from one frame to the next.
  void takePlatformFields(bool input);

 private:
  // IO's settings and input: from ConfigFlags up to the first field Dear ImGui writes for the
  // application to read (WantCaptureMouse).
  static constexpr std::size_t kIoBegin = offsetof(ImGuiIO, ConfigFlags);
  static constexpr std::size_t kIoEnd = offsetof(ImGuiIO, WantCaptureMouse);

  // Made only by current(), which copies every field in: nothing is built first.
  DrawingSettings() {}

  // Left unbuilt until current() copies the context's style in whole: ImGuiStyle's own
  // constructor, which fills in every default, would cost more than the copy itself, at every
  // drawing call.
  union {
    ImGuiStyle style_;
  };
  unsigned char io_[kIoEnd - kIoBegin];
};

}  // namespace sim
