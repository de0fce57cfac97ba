// What starting the simulated host and loading the plug-in cost, each beside its floor: a
// process that does nothing with the same libraries, and a library with nothing in it.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "BenchHost.h"
#include "Loader.h"

extern char** environ;

namespace bench {
namespace {

// Runs `argv` to its end with standard input and output on /dev/null, and answers the CPU time
// it took (user and system, in seconds); negative unless it exits 0.
double runProcess(std::vector<std::string> argv) {
  std::vector<char*> pointers;
  for (std::string& word : argv) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int failed = posix_spawn(&child, pointers[0], &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return -1.0;
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return -1.0;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
  auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void runProcesses(benchmark::State& state, const std::vector<std::string>& argv) {
  for (auto _ : state) {
    const double seconds = runProcess(argv);
    if (seconds < 0.0) {
      state.SkipWithError("the process failed");
      break;
    }
    // The child's own CPU time: on a shared machine its wall time mostly measures the others.
    state.SetIterationTime(seconds);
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

// Open the library, check its record, make the instance, onLoad, onUnload, remove what it
// registered, release the instance, close the library: what `plugin reload` does.
void BM_LoadCycle(benchmark::State& state) {
  BenchHost host;
  for (auto _ : state) {
    host.load(SCOREWARP_PLUGIN_PATH);
    host.unload();
  }
}
BENCHMARK(BM_LoadCycle);

void BM_LoadCycle_EmptyLibrary(benchmark::State& state) {
  for (auto _ : state) {
    std::string fault;
    void* library = sim::openLibraryFile(BENCH_EMPTY_LIBRARY_PATH, fault);
    if (library == nullptr) {
      state.SkipWithError(fault.c_str());
      break;
    }
    dlclose(library);
  }
}
BENCHMARK(BM_LoadCycle_EmptyLibrary);

}  // namespace
}  // namespace bench
