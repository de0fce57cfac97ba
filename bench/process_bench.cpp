// What starting the simulated host and loading the plug-in cost, each beside its floor: a
// process that does nothing with the same libraries, and a plug-in that does nothing.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchHost.h"
#include "ChildProcess.h"

namespace bench {
namespace {

void runProcesses(benchmark::State& state, const std::vector<std::string>& argv) {
  for (auto _ : state) {
    const ChildUsage usage = runChild(argv);
    if (!usage.ok) {
      state.SkipWithError("the process failed");
      break;
    }
    // The child's own CPU time: on a shared machine its wall time mostly measures the others.
    state.SetIterationTime(usage.cpuSeconds);
  }
}

// A run that loads the plug-in, reads one variable and exits, as a script's first line does.
void BM_SimProcess(benchmark::State& state) {
  runProcesses(state, {SCOREWARP_SIM_PATH, "-c", "plugin_enabled"});
}
BENCHMARK(BM_SimProcess)->UseManualTime();

void BM_SimProcess_TrivialProgram(benchmark::State& state) {
  runProcesses(state, {BENCH_TRIVIAL_PROGRAM_PATH});
}
BENCHMARK(BM_SimProcess_TrivialProgram)->UseManualTime();

// The start above, taken apart, each beside the same floor: the C++ streams alone; the host's
// own start with no session (it answers --version and exits); and a whole session with a
// plug-in that does nothing, so that the shipped plug-in's part is what BM_SimProcess adds.
void BM_SimProcess_TrivialIostreamProgram(benchmark::State& state) {
  runProcesses(state, {BENCH_TRIVIAL_IOSTREAM_PROGRAM_PATH});
}
BENCHMARK(BM_SimProcess_TrivialIostreamProgram)->UseManualTime();

void BM_SimProcess_Version(benchmark::State& state) {
  runProcesses(state, {SCOREWARP_SIM_PATH, "--version"});
}
BENCHMARK(BM_SimProcess_Version)->UseManualTime();

void BM_SimProcess_EmptyPlugin(benchmark::State& state) {
  runProcesses(state, {SCOREWARP_SIM_PATH, "-c", "echo", BENCH_EMPTY_PLUGIN_PATH});
}
BENCHMARK(BM_SimProcess_EmptyPlugin)->UseManualTime();

// Open the library, check its record, make the instance, onLoad, onUnload, remove what it
// registered, release the instance, close the library: what `plugin reload` does. Its floor is
// the same cycle, through the same host, of a plug-in that does nothing.
void loadCycles(benchmark::State& state, const char* path) {
  BenchHost host;
  for (auto _ : state) {
    host.load(path);
    host.unload();
  }
}

void BM_LoadCycle(benchmark::State& state) { loadCycles(state, SCOREWARP_PLUGIN_PATH); }
BENCHMARK(BM_LoadCycle);

void BM_LoadCycle_EmptyPlugin(benchmark::State& state) {
  loadCycles(state, BENCH_EMPTY_PLUGIN_PATH);
}
BENCHMARK(BM_LoadCycle_EmptyPlugin);

}  // namespace
}  // namespace bench
