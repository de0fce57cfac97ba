#include "BenchHost.h"

#include <stdexcept>
#include <utility>

namespace bench {

const pluginsdk::NotifierHandler& CountingBackend::handler(const std::string& name) const {
  auto found = handlers_.find(name);
  if (found == handlers_.end()) throw std::logic_error("the plug-in registered no " + name);
  return found->second;
}

void CountingBackend::registerNotifier(const std::string& name, pluginsdk::NotifierHandler handler,
                                       const std::string& description, unsigned char permissions) {
  handlers_[name] = handler;
  ForwardingBackend::registerNotifier(name, std::move(handler), description, permissions);
}

void CountingBackend::aroundCall(const Call& call) {
  ZoneScope zone(Zone::HostAnswer);
  call();
}

BenchHost::BenchHost() : simulator_(discard_, discard_, {}), backend_(simulator_.backend()) {}

BenchHost::~BenchHost() {
  if (library_) unload();
}

void BenchHost::load(const std::string& path) {
  library_ = sim::LoadedPlugin::open(path);
  simulator_.backend().setOwner(1, nullptr);
  console_ = std::make_shared<CVarManagerWrapper>(backend_);
  game_ = std::make_shared<GameWrapper>(backend_);
  library_->start(console_, game_);
}

void BenchHost::enable() {
  if (!simulator_.runLine("plugin_enabled 1")) throw std::runtime_error("cannot enable plug-in");
}

void BenchHost::unload() {
  library_->stop();
  simulator_.console().removeCommands(1);
  simulator_.console().removeChangeCallbacks(1);
  backend_.forgetHandlers();
  library_.reset();
  simulator_.backend().setOwner(sim::kHostOwner, nullptr);
  console_.reset();
  game_.reset();
}

}  // namespace bench
