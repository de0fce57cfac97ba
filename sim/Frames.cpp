#include "Frames.h"

#include <fmt/format.h>
#include <imgui.h>

#include <cstdint>
#include <exception>

#include "Loader.h"
#include "UiDriver.h"

namespace sim {

Frames::Frames(Console& console) : console_(console) {}

Frames::~Frames() = default;

UiDriver& Frames::driver() {
  if (driver_ == nullptr) driver_ = std::make_unique<UiDriver>();
  return *driver_;
}

void Frames::draw(LoadedPlugin* plugin, int count, HostDrawing* host) {
  if (drawing_) throw PlainError("a frame cannot be drawn inside another");
  PluginSettingsWindow* settings = plugin ? plugin->settings() : nullptr;
  PluginWindow* window = plugin ? plugin->window() : nullptr;
  const auto context = reinterpret_cast<std::uintptr_t>(driver().context());
  // A plug-in that throws while drawing must not leave the frame half built; its error is
  // reported once the frame is done.
  std::string failure;
  auto guarded = [&failure](const char* what, auto&& call) {
    if (!failure.empty()) return;
    try {
      call();
    } catch (const std::exception& e) {
      failure = fmt::format("{} failed: {}", what, e.what());
    }
  };

  auto drawFrame = [&] {
    if (settings != nullptr) {
      guarded("setUiContext", [&] { settings->setUiContext(context); });
    } else if (window != nullptr) {
      guarded("setUiContext", [&] { window->setUiContext(context); });
    }
    if (host == nullptr || host->beforeSettings()) {
      ImGui::Begin(kSettingsTitle);
      if (host != nullptr && settings != nullptr) {
        guarded("settingsName", [&] { host->settingsHeader(settings->settingsName()); });
      }
      if (settings != nullptr) guarded("drawSettings", [&] { settings->drawSettings(); });
      ImGui::End();
    }
    if (window != nullptr && windowOpen_) {
      if (host != nullptr) host->beforeWindow();
      guarded("drawWindow", [&] { window->drawWindow(); });
    }
    if (window != nullptr) {
      guarded("blocksGameInput", [&] { blocksGameInput_ = window->blocksGameInput(); });
    }
  };

  for (int i = 0; i < count; ++i) {
    drawing_ = true;
    UiFrameResult result = driver_->frame(drawFrame);
    drawing_ = false;
    for (const std::string& error : result.errors) console_.error(error);
    if (!failure.empty()) {
      console_.error(fmt::format("plug-in {}", failure));
      return;
    }
  }
}

ImGuiContext* Frames::context() { return driver().context(); }

void Frames::setLivePointer(bool live) { driver().setLivePointer(live); }

void Frames::click(const std::string& label) { driver().click(label); }

void Frames::select(const std::string& label, const std::string& row) {
  driver().select(label, row);
}

void Frames::close(const std::string& title) { driver().close(title); }

std::size_t Frames::queuedActions() const {
  return driver_ == nullptr ? 0 : driver_->queuedActions();
}

void Frames::toggleWindow(PluginWindow& window) {
  windowOpen_ = !windowOpen_;
  if (windowOpen_) {
    window.windowOpened();
  } else {
    window.windowClosed();
  }
}

}  // namespace sim
