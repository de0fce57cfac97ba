// What a frame of the host's view costs next to a frame of the plug-in's own drawing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "HostView.h"
#include "core/Simulator.h"
#include "view/View.h"

namespace {

// A host with the plug-in loaded and enabled, its window open, the ball in flight.
struct Host {
  std::ostringstream out;
  std::ostringstream err;
  sim::Simulator simulator{out, err, {}};
  sim::View& view = sim::attachView(simulator);
  Host() {
    simulator.load(SCOREWARP_PLUGIN_PATH);
    for (const char* line : {"plugin_enabled 1", "togglemenu Scorewarp_Plugin", "press Zero"}) {
      simulator.runLine(line);
    }
  }
};

// A frame as `frame` draws it: the settings window with the plug-in's panel, its window.
void BM_PluginFrame(benchmark::State& state) {
  Host host;
  for (auto _ : state) host.simulator.runLine("frame");
}
BENCHMARK(BM_PluginFrame)->Unit(benchmark::kMicrosecond);

// The same frame with the view's windows drawn around it (arena with the ball's path, console
// pane, layout), not rendered.
void BM_ViewFrame(benchmark::State& state) {
  Host host;
  sim::HostView view(host.simulator);
  for (auto _ : state) view.drawFrame();
}
BENCHMARK(BM_ViewFrame)->Unit(benchmark::kMicrosecond);

// The same frame written as a PNG: the view's windows drawn around it, rendered by OSMesa and
// encoded.
void BM_Screenshot(benchmark::State& state) {
  Host host;
  const std::string file =
      (std::filesystem::temp_directory_path() / "scorewarp_view_bench.png").string();
  for (auto _ : state) host.view.screenshot(file);
}
BENCHMARK(BM_Screenshot)->Unit(benchmark::kMillisecond);

}  // namespace
