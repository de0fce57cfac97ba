#pragma once

// The C entry points of scorewarp_offscreen, the module that renders Dear ImGui frames without a
// display (OSMesa with Dear ImGui's OpenGL2 backend). OSMesa brings in LLVM and tens of
// megabytes of libraries, so scorewarp-sim opens the module at its first screenshot instead of
// linking it: a run that takes no screenshot starts without them. The module has its own
// private Dear ImGui copy, which draws into the host's context as a plug-in's does.

struct ImGuiContext;

extern "C" {

// Makes an OSMesa context drawing into a `width` x `height` buffer and sets the OpenGL2
// backend up on `context`, uploading the font texture. Null, with a reason in `error` (at most
// `errorSize` bytes, NUL included), when OSMesa cannot. Called before the frame is drawn.
using OffscreenOpen = void* (*)(ImGuiContext* context, int width, int height, char* error,
                                int errorSize);
// Renders `context`'s last drawn frame on an opaque background into `rgb`: width * height * 3
// bytes, top row first.
using OffscreenRender = void (*)(void* renderer, unsigned char* rgb);
// Takes the backend off the context and destroys the OSMesa context.
using OffscreenClose = void (*)(void* renderer);

}  // extern "C"

// The names the module exports them under.
inline constexpr const char* kOffscreenOpen = "scorewarpOffscreenOpen";
inline constexpr const char* kOffscreenRender = "scorewarpOffscreenRender";
inline constexpr const char* kOffscreenClose = "scorewarpOffscreenClose";
