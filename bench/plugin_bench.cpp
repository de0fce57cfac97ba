// What the plug-in costs the host per command, through the real library boundary.
#include <benchmark/benchmark.h>

#include "FakeHost.h"
#include "PluginLibrary.h"

namespace {

// The loaded plug-in, enabled, on the scripted host without tracing.
struct LoadedPlugin {
  testhost::PluginLibrary library;
  testhost::FakeBackend backend;
  std::shared_ptr<BakkesModPlugin> plugin = *library.getPlugin();

  LoadedPlugin() {
    plugin->cvarManager = std::make_shared<CVarManagerWrapper>(backend);
    plugin->gameWrapper = std::make_shared<GameWrapper>(backend);
    plugin->onLoad();
    backend.setVariable("plugin_enabled", "1");
  }
  ~LoadedPlugin() {
    plugin.reset();
    library.deleteMe();
  }
};

// The whole scorewarp action: eleven host lookups, two formatted log lines, the move.
void BM_ScorewarpCommand(benchmark::State& state) {
  LoadedPlugin loaded;
  for (auto _ : state) {
    loaded.backend.logLines.clear();
    loaded.backend.runCommand("scorewarp");
  }
}
BENCHMARK(BM_ScorewarpCommand);

// The early return of a disabled plug-in: what a bound key costs while it is off.
void BM_ScorewarpWhileDisabled(benchmark::State& state) {
  LoadedPlugin loaded;
  loaded.backend.setVariable("plugin_enabled", "0");
  for (auto _ : state) loaded.backend.runCommand("scorewarp");
}
BENCHMARK(BM_ScorewarpWhileDisabled);

void BM_CameraToggle(benchmark::State& state) {
  LoadedPlugin loaded;
  for (auto _ : state) {
    loaded.backend.executed.clear();
    loaded.backend.runCommand("toggle_camera");
  }
}
BENCHMARK(BM_CameraToggle);

}  // namespace
