// The latency of --watch: from the last change of a plug-in's file (a rename of a fresh build
// over it) to the host's line saying the new version is loaded, which follows its onLoad. The
// settle time (PluginWatch::kSettle) and the trial load in a child are part of it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "support/ChildProcess.h"

namespace {

namespace fs = std::filesystem;

void BM_WatchReloadAfterRebuild(benchmark::State& state) {
  const fs::path folder =
      fs::temp_directory_path() / ("scorewarp-watch-bench-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const fs::path plugin = folder / "Plugin.so";
  fs::copy_file(SCOREWARP_PLUGIN_PATH, plugin, fs::copy_options::overwrite_existing);
  int input[2];
  int output[2];
  if (pipe(input) != 0 || pipe(output) != 0) {
    state.SkipWithError("no pipes");
    return;
  }
  const pid_t child = testsupport::startChild({{SCOREWARP_SIM_PATH, "--watch", plugin.string()},
                                               {},
                                               input[0],
                                               output[1],
                                               testsupport::kInheritedStream});
  close(input[0]);
  close(output[1]);
  std::string read;
  std::size_t seen = 0;
  // The host looks at the file as loaded before it answers its first line: a change before
  // that would be its starting point.
  if (write(input[1], "echo ready\n", 11) != 11 ||
      !testsupport::readUntil(output[0], read, seen, "sim: ready")) {
    state.SkipWithError("the host did not start");
  }
  for (auto _ : state) {
    fs::copy_file(SCOREWARP_PLUGIN_PATH, folder / "new.so", fs::copy_options::overwrite_existing);
    const auto changed = std::chrono::steady_clock::now();
    fs::rename(folder / "new.so", plugin);
    if (!testsupport::readUntil(output[0], read, seen, "changed: reloaded")) {
      state.SkipWithError("the host ended");
      break;
    }
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - changed).count());
  }
  close(input[1]);
  close(output[0]);
  testsupport::waitChild(child);
  fs::remove_all(folder);
}
BENCHMARK(BM_WatchReloadAfterRebuild)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace
