/*
 * Runs one plug-in on a simulated host for the benchmarks: load puts front_ before the host's
 * first backend and starts the plug-in with wrappers built on it, and unload takes this down
 * again. Calls through front_ go straight to the simulator, or through backend_ while allocations
 * are counted.
 */
#include "BenchHost.h"

#include <stdexcept>
#include <utility>

#include "view/View.h"

namespace bench {

void CountingBackend::aroundCall(const Call& call) {
  // Lasts until call returns, so what the plug-in allocates afterwards counts for its own zone
  // again.
  ZoneScope zone(Zone::HostAnswer);
  call();
}

// The view attached as the command line attaches it: its console pane reads what the console
// prints.
BenchHost::BenchHost() : simulator_(discard_, discard_, {}), backend_(simulator_.firstBackend()) {
  sim::attachView(simulator_);
}

BenchHost::~BenchHost() {
  if (library_) unload();
}

void BenchHost::load(const std::string& path) {
  library_ = sim::LoadedPlugin::open(path);
  front_ = std::make_shared<sim::PluginBackend>(simulator_.firstBackend());
  simulator_.firstBackend().setOwner(1, front_.get());
  console_ = std::make_shared<CVarManagerWrapper>(*front_);
  game_ = std::make_shared<GameWrapper>(*front_);
  library_->start(console_, game_);
}

const sim::Console::CommandHandler& BenchHost::command(const std::string& name) {
  const sim::Console::Command* found = simulator_.console().findCommand(name);
  if (found == nullptr) throw std::logic_error("the plug-in registered no " + name);
  return found->handler;
}

pluginsdk::Backend& BenchHost::backend() { return *front_; }

void BenchHost::countHostAnswers(bool on) {
  // Without a loaded plug-in front_ is null and the switch does nothing.
  if (front_)
    front_->retarget(on ? static_cast<pluginsdk::Backend&>(backend_) : simulator_.firstBackend());
}

void BenchHost::enable() {
  if (!simulator_.runLine("plugin_enabled 1")) throw std::runtime_error("cannot enable plug-in");
}

void BenchHost::unload() {
  library_->stop();
  // 1 is the owner number set in load. Handlers can be code inside the library, so they go before
  // it is released.
  simulator_.console().removeCommands(1);
  simulator_.console().removeChangeCallbacks(1);
  library_.reset();
  console_.reset();
  game_.reset();
  front_->detach(simulator_.firstBackend().takeReferences());
  front_.reset();
  simulator_.firstBackend().setOwner(sim::kHostOwner, nullptr);
}

}  // namespace bench
