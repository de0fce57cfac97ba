// What the plug-in's commands cost, each handler beside the host calls it makes issued directly:
// the same calls, in the same order, with their arguments built beforehand.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "BenchHost.h"

namespace bench {
namespace {

using pluginsdk::ObjectRef;
using Words = std::vector<std::string>;

// Runs `command` once per iteration as the console does: the host builds the argument from the
// line's words, then `body` takes it (the plug-in's handler, or a floor's direct host calls).
// Then reports the allocations per command. Never inlined, so that an instruction count of
// runCommand holds the same loop for a handler and its floor.
template <class Body>
[[gnu::noinline]] void runCommand(benchmark::State& state, BenchHost& host,
                                  const std::string& command, Body&& body) {
  const Words words{command};
  const auto once = [&] {
    Words arguments = words;
    ZoneScope zone(Zone::Plugin);
    body(std::move(arguments));
  };
  for (auto _ : state) once();
  reportAllocations(state, host, once);
}

// The simulated host with the plug-in loaded and enabled.
struct EnabledPlugin {
  EnabledPlugin() {
    host.load(SCOREWARP_PLUGIN_PATH);
    host.enable();
  }

  // Registers `calls` as the command `name` the way the plug-in registers its handlers, and
  // returns what the console runs for it: a floor then pays the same dispatch as the handler
  // (the console's call, the host's guard, the handler's argument), and differs only by what
  // it does inside.
  const sim::Console::CommandHandler& floorCommand(const std::string& name,
                                                   pluginsdk::NotifierHandler calls) {
    host.backend().registerNotifier(name, std::move(calls), "floor", 0);
    return host.command(name);
  }

  BenchHost host;
};

void BM_ScorewarpCommand(benchmark::State& state) {
  EnabledPlugin loaded;
  runCommand(state, loaded.host, "scorewarp", loaded.host.command("scorewarp"));
}
BENCHMARK(BM_ScorewarpCommand);

// The 27 host calls of one scorewarp: 18 operations and the releases of the 9 handles they
// hand out, on the host as the plug-in sees it in freeplay.
void BM_ScorewarpCommand_HostCalls(benchmark::State& state) {
  EnabledPlugin loaded;
  pluginsdk::Backend& calls = loaded.host.backend();
  const std::string test = "TEST";
  // The coordinates line as the plug-in writes it for the default arena's goal 1.
  const std::string coordinates = "X = 0.0, Y = 5120.0, Z = 321.3875";
  const auto& floor = loaded.floorCommand("scorewarp_floor", [&](Words arguments) {
    benchmark::DoNotOptimize(arguments);
    benchmark::DoNotOptimize(calls.isInFreeplay());
    const ObjectRef server = calls.getGameEventAsServer();
    const ObjectRef cars = calls.getCars(server);
    const ObjectRef car = calls.arrayGet(cars, 0);
    calls.release(cars);
    const ObjectRef balls = calls.getGameBalls(server);
    const ObjectRef ball = calls.arrayGet(balls, 0);
    calls.release(balls);
    const ObjectRef current = calls.getBall(server);
    const Vector from = calls.getLocation(current);
    calls.release(current);
    const Vector target = calls.getGoalLocation(server, 1);
    calls.log(test);
    calls.log(coordinates);
    const Vector shot = calls.generateShot(server, from, target, 1999.0f);
    const ObjectRef goals = calls.getGoals(server);
    const ObjectRef goal = calls.arrayGet(goals, 1);
    const Vector goalLocation = calls.getLocation(goal);
    calls.release(goal);
    calls.release(goals);
    calls.setLocation(ball, goalLocation);
    const ObjectRef moved = calls.getBall(server);
    calls.setVelocity(moved, shot);
    calls.release(moved);
    calls.release(ball);
    calls.release(car);
    calls.release(server);
  });
  runCommand(state, loaded.host, "scorewarp", floor);
}
BENCHMARK(BM_ScorewarpCommand_HostCalls);

void BM_ToggleCameraCommand(benchmark::State& state) {
  EnabledPlugin loaded;
  runCommand(state, loaded.host, "toggle_camera", loaded.host.command("toggle_camera"));
}
BENCHMARK(BM_ToggleCameraCommand);

void BM_ToggleCameraCommand_HostCall(benchmark::State& state) {
  EnabledPlugin loaded;
  pluginsdk::Backend& calls = loaded.host.backend();
  const std::string line = "toggle cl_goalreplay_pov 0 1";
  const auto& floor = loaded.floorCommand("toggle_camera_floor", [&](Words arguments) {
    benchmark::DoNotOptimize(arguments);
    calls.executeCommand(line, true);
  });
  runCommand(state, loaded.host, "toggle_camera", floor);
}
BENCHMARK(BM_ToggleCameraCommand_HostCall);

}  // namespace
}  // namespace bench
