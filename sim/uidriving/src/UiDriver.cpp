// The host's headless Dear ImGui context and the pointer that works its widgets.
//
// Dear ImGui 1.86 keeps no table of widgets between frames, so the driver finds a widget the
// way keyboard navigation does: it computes the widget's identifier from its label, makes that
// the navigation target before a frame, and reads back the rectangle that Dear ImGui records
// for the navigation target when the widget is submitted. The pointer then goes there.
#include "uidriving/UiDriver.h"
#include "text/Escape.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <utility>

namespace sim {
namespace {

// Frames the pointer may take to reach a widget: a window that just appeared shows from its
// second frame, and a long list scrolls a few rows per wheel step.
constexpr int kReachFrames = 64;
// Upper bound on the rows of one selector, against a runaway estimate.
constexpr int kMaxRows = 4096;

// The row list of the selector `comboId`, if it is open.
ImGuiWindow* openRowList(ImGuiContext& g, ImGuiID comboId) {
  const ImGuiID popupId = ImHashStr("##ComboPopup", 0, comboId);
  for (const ImGuiPopupData& popup : g.OpenPopupStack) {
    if (popup.PopupId == popupId) return popup.Window;
  }
  return nullptr;
}

// Identifier of the row `index` named `row` in a selector's row list: Combo pushes the index
// as an integer identifier, then submits the row as a Selectable labelled with its name.
ImGuiID rowId(ImGuiWindow* list, int index, const std::string& row) {
  const ImGuiID seed = ImHashData(&index, sizeof index, list->ID);
  return ImHashStr(row.c_str(), 0, seed);
}

// Rows in a selector's row list, from the height of what it submitted in the last frame.
int rowCount(ImGuiWindow* list) {
  const float spacing = GImGui->Style.ItemSpacing.y;
  const float pitch = list->CalcFontSize() + spacing;
  const float height = list->DC.CursorMaxPos.y - list->DC.CursorStartPos.y;
  if (pitch <= 0.0f || height <= 0.0f) return 0;
  const int rows = static_cast<int>((height + spacing) / pitch + 0.5f) + 1;
  return rows < kMaxRows ? rows : kMaxRows;
}

}  // namespace

UiDriver::UiDriver(float width, float height)
    : displaySize_(width, height), mouse_(-FLT_MAX, -FLT_MAX) {
  IMGUI_CHECKVERSION();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.DisplaySize = displaySize_;
  // The clipboard of a headless host is a string; renderedText reads Dear ImGui's text log
  // through it.
  io.ClipboardUserData = this;
  io.SetClipboardTextFn = [](void* driver, const char* text) {
    static_cast<UiDriver*>(driver)->captured_ += text;
  };
  io.GetClipboardTextFn = [](void* driver) {
    return static_cast<const UiDriver*>(driver)->captured_.c_str();
  };
  unsigned char* pixels = nullptr;
  int atlasWidth = 0;
  int atlasHeight = 0;
  io.Fonts->GetTexDataAsAlpha8(&pixels, &atlasWidth, &atlasHeight);
}

UiDriver::~UiDriver() { ImGui::DestroyContext(context_); }

void UiDriver::click(std::string label) {
  queue_.push_back({Action::Kind::Click, std::move(label), {}});
}

void UiDriver::select(std::string label, std::string row) {
  queue_.push_back({Action::Kind::Select, std::move(label), std::move(row)});
}

void UiDriver::close(std::string title) {
  queue_.push_back({Action::Kind::Close, std::move(title), {}});
}

UiFrameResult UiDriver::frame(const Draw& draw) {
  ImGui::SetCurrentContext(context_);
  UiFrameResult result;
  const int start = frames_;
  std::deque<Action> pending;
  pending.swap(queue_);
  try {
    acting_ = true;
    for (const Action& action : pending) {
      std::string error = perform(action, draw);
      if (!error.empty()) result.errors.push_back(std::move(error));
    }
    acting_ = false;
    if (frames_ == start) runFrame(draw, kFrameTime);
  } catch (...) {
    // The exception is the frame's report: what was repaired after it belongs to no later frame.
    acting_ = false;
    drawingFaults_.clear();
    throw;
  }
  result.frames = frames_ - start;
  for (std::string& fault : drawingFaults_) result.errors.push_back(std::move(fault));
  drawingFaults_.clear();
  return result;
}

void UiDriver::recovered(void* driver, const char* format, ...) {
  char text[256];
  std::va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::vector<std::string>& faults = static_cast<UiDriver*>(driver)->drawingFaults_;
  std::string fault = std::string("the drawing left Dear ImGui unbalanced: ") + text;
  if (std::find(faults.begin(), faults.end(), fault) == faults.end()) faults.push_back(fault);
}

std::string UiDriver::renderedText(const Draw& body) {
  captured_.clear();
  // The clipboard is the host's again once the text is read, unless a log of the frame has it.
  const bool taken = clipboardTaken_;
  takeClipboard();
  auto finish = [&] {
    ImGui::LogFinish();
    if (!taken) giveClipboardBack();
  };
  ImGui::LogToClipboard();
  try {
    body();
  } catch (...) {
    finish();
    throw;
  }
  finish();
  // Dear ImGui ends logged lines with "\r\n" on Windows; the text is the same on every platform.
  std::erase(captured_, '\r');
  return captured_;
}

void UiDriver::runFrame(const Draw& draw, float deltaTime) {
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = displaySize_;
  io.DeltaTime = deltaTime;
  if (!livePointer_ || acting_) {
    io.MousePos = mouse_;
    io.MouseDown[0] = mouseDown_;
    io.MouseWheel = wheel_;
  }
  wheel_ = 0.0f;
  ImGui::NewFrame();
  ++frames_;
  // Whatever the drawing left open (a window without End, after an exception for instance) is
  // closed before Render, so a faulty frame never stops the next one.
  auto finish = [this] {
    ImGui::SetCurrentContext(context_);
    ImGui::ErrorCheckEndFrameRecover(&UiDriver::recovered, this);
    ImGui::Render();
    giveClipboardBack();
  };
  try {
    if (draw) draw();
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

std::string UiDriver::perform(const Action& action, const Draw& draw) {
  switch (action.kind) {
    case Action::Kind::Click:
      return clickWidget(action.label, draw);
    case Action::Kind::Select:
      return selectRow(action.label, action.row, draw);
    case Action::Kind::Close:
      return closeWindow(action.label, draw);
  }
  return {};
}

std::string UiDriver::clickWidget(const std::string& label, const Draw& draw) {
  const ImGuiID id = findInWindows(label, draw);
  if (id == 0) {
    return "no widget labelled " + text::quoted(label) +
           drawnLabels(Action::Kind::Click, label, draw);
  }
  if (!pointAt(id, draw)) return "cannot reach the widget labelled " + text::quoted(label);
  if (!pressAndRelease(id, draw))
    return "the widget labelled " + text::quoted(label) + " took no click";
  return {};
}

std::string UiDriver::selectRow(const std::string& label, const std::string& row,
                                const Draw& draw) {
  ImGuiContext& g = *context_;
  const ImGuiID comboId = findInWindows(label, draw);
  if (comboId == 0) {
    return "no selector labelled " + text::quoted(label) +
           drawnLabels(Action::Kind::Select, label, draw);
  }
  ImGuiWindow* comboWindow = g.NavWindow;
  if (!pointAt(comboId, draw) || !pressAndRelease(comboId, draw)) {
    return "cannot reach the selector labelled " + text::quoted(label);
  }
  ImGuiWindow* list = openRowList(g, comboId);
  if (list == nullptr) return "the widget labelled " + text::quoted(label) + " is not a selector";

  for (int index = 0; index < rowCount(list) && openRowList(g, comboId) == list; ++index) {
    const ImGuiID id = rowId(list, index, row);
    if (!locate(list, id, draw)) continue;
    if (!pointAt(id, draw) || !pressAndRelease(id, draw)) {
      return "cannot reach the row " + text::quoted(row) + " of the selector " +
             text::quoted(label);
    }
    return {};
  }
  const std::string rows =
      openRowList(g, comboId) == list ? rowLabels(list, label, row, draw) : std::string();
  // Close the row list again, as a click next to it would.
  ImGui::FocusWindow(comboWindow);
  return "the selector " + text::quoted(label) + " has no row " + text::quoted(row) + rows;
}

std::string UiDriver::closeWindow(const std::string& title, const Draw& draw) {
  ImGuiWindow* window = ImGui::FindWindowByName(title.c_str());
  if (window == nullptr || !window->Active) {
    runFrame(draw, kFrameTime);
    window = ImGui::FindWindowByName(title.c_str());
  }
  if (window == nullptr || !window->Active) {
    return "no window titled " + text::quoted(title) +
           drawnLabels(Action::Kind::Close, title, draw);
  }
  // Begin submits the close button in the window's own scope, under this fixed label.
  const ImGuiID id = ImHashStr("#CLOSE", 0, window->ID);
  if (!locate(window, id, draw))
    return "the window " + text::quoted(title) + " has no close button";
  if (!pointAt(id, draw) || !pressAndRelease(id, draw)) {
    return "cannot reach the close button of the window " + text::quoted(title);
  }
  return {};
}

ImGuiID UiDriver::findInWindows(const std::string& label, const Draw& draw) {
  ImGuiContext& g = *context_;
  if (frames_ == 0) runFrame(draw, kFrameTime);
  auto drawn = [](ImGuiWindow* window) {
    return window->Active && (window->Flags & ImGuiWindowFlags_Tooltip) == 0;
  };
  ImVector<ImGuiWindow*> tried;
  // The windows drawn in the last frame, the focused one first, then front to back; then
  // those that first appeared in the frames run meanwhile.
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1 && tried.empty()) runFrame(draw, kFrameTime);
    ImVector<ImGuiWindow*> candidates;
    if (g.NavWindow != nullptr && drawn(g.NavWindow)) candidates.push_back(g.NavWindow);
    for (int i = g.Windows.Size - 1; i >= 0; --i) {
      if (g.Windows[i] != g.NavWindow && drawn(g.Windows[i])) candidates.push_back(g.Windows[i]);
    }
    for (ImGuiWindow* window : candidates) {
      if (tried.contains(window)) continue;
      tried.push_back(window);
      // A widget submitted directly in a window is identified by its label, seeded with the
      // window's identifier.
      const ImGuiID id = ImHashStr(label.c_str(), 0, window->ID);
      if (locate(window, id, draw)) return id;
    }
  }
  return 0;
}

// Runs a frame with `id` in `window` as the navigation target; true if the widget was
// submitted in that frame, its rectangle then being the window's navigation rectangle.
bool UiDriver::locate(ImGuiWindow* window, ImGuiID id, const Draw& draw) {
  return locateIn(window, id, [&] { runFrame(draw, kFrameTime); });
}

bool UiDriver::locateIn(ImGuiWindow* window, ImGuiID id, const Draw& nextFrame) {
  ImGuiContext& g = *context_;
  // A window that appears takes the focus in its first frame, dropping our target with it:
  // then the target is set again, in a frame where that window is no longer new.
  for (int attempt = 0; attempt < 2; ++attempt) {
    // A window that just appeared applies its own first navigation target in the next frame,
    // which would replace ours: let that happen first.
    for (int i = 0; i < 2 && (g.NavInitRequest || g.NavInitResultId != 0); ++i) nextFrame();
    // A frame the host draws may leave another context current (a plug-in's own).
    ImGui::SetCurrentContext(context_);
    if (g.NavWindow != window) ImGui::FocusWindow(window);
    ImGui::SetNavID(id, ImGuiNavLayer_Main, 0, ImRect());
    nextFrame();
    if (g.NavId == id && g.NavIdIsAlive) return true;
    if (g.NavWindow == window) return false;
  }
  return false;
}

// Moves the pointer over the located widget `id`, scrolling its window with the wheel while
// the widget is out of view; true once the widget reports itself hovered. Where another
// widget overlaps it (a small window's collapse and close buttons), points further along the
// widget are tried.
bool UiDriver::pointAt(ImGuiID id, const Draw& draw) {
  ImGuiContext& g = *context_;
  constexpr float kAlong[] = {0.5f, 0.85f, 0.15f, 0.95f, 0.05f};
  int tried = 0;
  for (int attempt = 0; attempt < kReachFrames; ++attempt) {
    if (g.NavId != id || !g.NavIdIsAlive || g.NavWindow == nullptr) return false;
    ImGuiWindow* window = g.NavWindow;
    const ImRect rect = ImGui::WindowRectRelToAbs(window, window->NavRectRel[g.NavLayer]);
    const ImVec2 target(rect.Min.x + rect.GetWidth() * kAlong[tried++ % std::size(kAlong)],
                        rect.GetCenter().y);
    // Title bar buttons sit outside the scrolled area.
    const ImRect& view = window->InnerClipRect;
    if (g.NavLayer == ImGuiNavLayer_Main && (target.y < view.Min.y || target.y > view.Max.y)) {
      mouse_ = view.GetCenter();
      wheel_ = target.y < view.Min.y ? 1.0f : -1.0f;
      runFrame(draw, kFrameTime);
      continue;
    }
    mouse_ = target;
    runFrame(draw, kFrameTime);
    if (g.HoveredId == id) return true;
  }
  return false;
}

// Presses the left button over the hovered widget `id` in one frame and releases it in the
// next, where the widget reports the click. True if the press made the widget active.
bool UiDriver::pressAndRelease(ImGuiID id, const Draw& draw) {
  ImGuiContext& g = *context_;
  const ImGuiIO& io = g.IO;
  // The user waits long enough that two clicks never make a double click.
  float deltaTime = kFrameTime;
  const double sinceLastClick = g.Time + deltaTime - io.MouseClickedTime[0];
  if (sinceLastClick <= io.MouseDoubleClickTime) {
    deltaTime += static_cast<float>(io.MouseDoubleClickTime - sinceLastClick);
  }
  mouseDown_ = true;
  runFrame(draw, deltaTime);
  const bool taken = g.ActiveId == id;
  mouseDown_ = false;
  runFrame(draw, kFrameTime);
  return taken;
}

}  // namespace sim
