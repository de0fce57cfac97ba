// What the plug-in's UI costs a host frame, each beside its floor: the same widgets drawn by the
// host's own Dear ImGui with no host calls, and with the same host calls issued directly.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "BenchHost.h"
#include "BindableKeys.h"
#include "core/Frames.h"

namespace bench {
namespace {

using pluginsdk::ObjectRef;

// Runs host frames with `draw` as the host's drawing, then reports allocations per frame.
void runFrames(benchmark::State& state, BenchHost& host, const sim::UiDriver::Draw& draw) {
  if (!host.ui().frame(draw).ok()) state.SkipWithError("the drawing left a fault");
  const auto once = [&] {
    sim::UiFrameResult result = host.ui().frame(draw);
    benchmark::DoNotOptimize(result);
  };
  for (auto _ : state) once();
  reportAllocations(state, host, once);
}

// The settings panel as the host draws it: the plug-in's panel inside the host's settings window.
void drawPluginPanel(BenchHost& host) {
  {
    ZoneScope zone(Zone::Plugin);
    host.settings().setUiContext(host.uiContext());
  }
  ImGui::Begin(sim::Frames::kSettingsTitle);
  {
    ZoneScope zone(Zone::Plugin);
    host.settings().drawSettings();
  }
  ImGui::End();
}

// The panel's widgets with the panel's state, drawn by the host's own Dear ImGui. With a
// backend, the panel's host calls are issued on it directly, in the panel's order, with
// arguments built beforehand; without one, none are.
class PanelFloor {
 public:
  PanelFloor() {
    for (const std::string& row : rowText_) rows_.push_back(row.c_str());
  }

  void draw(BenchHost& host, pluginsdk::Backend* calls) {
    ImGui::SetCurrentContext(host.ui().context());
    ImGui::Begin(sim::Frames::kSettingsTitle);
    ZoneScope zone(Zone::Plugin);
    ObjectRef enabled{};
    bool flag = enabledFlag_;
    if (calls != nullptr) {
      enabled = calls->getCvar(kEnabled);
      flag = calls->getBoolValue(enabled);
    }
    ImGui::TextUnformatted("Plugin settings");
    if (ImGui::Checkbox("Enable plugin", &flag) && calls != nullptr) {
      calls->setValue(enabled, flag ? 1 : 0);
    }
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Enable/Disable Plugin");
    selector(calls, "Select key binding for Scorewarp", scorewarpKey_, kScorewarp);
    selector(calls, "Select key binding for Camera Toggle", cameraKey_, kToggleCamera);
    ImGui::TextUnformatted("(Check out the Bindings-Tab to not overwrite any active bindings)");
    if (calls != nullptr) {
      const ObjectRef pluginBind = calls->getCvar(kPluginBind);
      const ObjectRef cameraBind = calls->getCvar(kCameraBind);
      calls->setValue(pluginBind, rowText_[scorewarpKey_]);
      calls->setValue(cameraBind, rowText_[cameraKey_]);
      calls->release(cameraBind);
      calls->release(pluginBind);
      calls->release(enabled);
    }
    ImGui::End();
  }

 private:
  void selector(pluginsdk::Backend* calls, const char* label, int& index,
                const std::string& command) {
    if (calls != nullptr) calls->removeBind(rowText_[index]);
    ImGui::Combo(label, &index, rows_.data(), static_cast<int>(rows_.size()));
    if (calls != nullptr) calls->setBind(rowText_[index], command);
  }

  inline static const std::string kEnabled = "plugin_enabled";
  inline static const std::string kPluginBind = "plugin_bind";
  inline static const std::string kCameraBind = "camera_bind";
  inline static const std::string kScorewarp = "scorewarp";
  inline static const std::string kToggleCamera = "toggle_camera";

  const std::vector<std::string>& rowText_ = testhost::kSelectorRows;
  std::vector<const char*> rows_;
  bool enabledFlag_ = true;
  int scorewarpKey_ = 9;  // "Zero"
  int cameraKey_ = 8;     // "Nine"
};

void BM_PanelFrame(benchmark::State& state) {
  BenchHost host;
  host.load(SCOREWARP_PLUGIN_PATH);
  host.enable();
  runFrames(state, host, [&] { drawPluginPanel(host); });
}
BENCHMARK(BM_PanelFrame);

void BM_PanelFrame_WidgetsOnly(benchmark::State& state) {
  BenchHost host;
  PanelFloor floor;
  runFrames(state, host, [&] { floor.draw(host, nullptr); });
}
BENCHMARK(BM_PanelFrame_WidgetsOnly);

void BM_PanelFrame_WidgetsAndHostCalls(benchmark::State& state) {
  BenchHost host;
  host.load(SCOREWARP_PLUGIN_PATH);
  host.enable();
  PanelFloor floor;
  runFrames(state, host, [&] { floor.draw(host, &host.backend()); });
}
BENCHMARK(BM_PanelFrame_WidgetsAndHostCalls);

void BM_WindowFrame(benchmark::State& state) {
  BenchHost host;
  host.load(SCOREWARP_PLUGIN_PATH);
  host.window().windowOpened();
  runFrames(state, host, [&] {
    ZoneScope zone(Zone::Plugin);
    host.window().setUiContext(host.uiContext());
    host.window().drawWindow();
  });
}
BENCHMARK(BM_WindowFrame);

void BM_WindowFrame_BeginEnd(benchmark::State& state) {
  BenchHost host;
  bool open = true;
  runFrames(state, host, [&] {
    ZoneScope zone(Zone::Plugin);
    ImGui::SetCurrentContext(host.ui().context());
    ImGui::Begin("Scorewarp Plugin", &open, ImGuiWindowFlags_None);
    ImGui::End();
  });
}
BENCHMARK(BM_WindowFrame_BeginEnd);

// A whole host frame with everything the plug-in draws in it (panel, open window, the input
// question), as the simulated host draws it; against the same frame with the settings window
// empty, the difference is the plug-in's share of the frame.
void BM_HostFrame_WithPlugin(benchmark::State& state) {
  BenchHost host;
  host.load(SCOREWARP_PLUGIN_PATH);
  host.enable();
  host.window().windowOpened();
  runFrames(state, host, [&] {
    drawPluginPanel(host);
    ZoneScope zone(Zone::Plugin);
    host.window().drawWindow();
    benchmark::DoNotOptimize(host.window().blocksGameInput());
  });
}
BENCHMARK(BM_HostFrame_WithPlugin);

void BM_HostFrame_Empty(benchmark::State& state) {
  BenchHost host;
  runFrames(state, host, [&] {
    ImGui::Begin(sim::Frames::kSettingsTitle);
    ImGui::End();
  });
}
BENCHMARK(BM_HostFrame_Empty);

}  // namespace
}  // namespace bench
