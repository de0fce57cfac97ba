#include "BenchHost.h"

#include <stdexcept>
#include <utility>

#include "view/View.h"

namespace bench {

void CountingBackend::aroundCall(const Call& call) {
  ZoneScope zone(Zone::HostAnswer);
  call();
}

// The view attached as the command line attaches it: its console pane reads what the console
// prints.
BenchHost::BenchHost() : simulator_(discard_, discard_, {}) { sim::attachView(simulator_); }

BenchHost::~BenchHost() {
  if (slot_ != nullptr) unload();
}

void BenchHost::load(const std::string& path) {
  slot_ = &simulator_.load(path);
  backend_.setTarget(&slot_->backend);
}

const sim::Console::CommandHandler& BenchHost::command(const std::string& name) {
  const sim::Console::Command* found = simulator_.console().findCommand(name);
  if (found == nullptr) throw std::logic_error("the plug-in registered no " + name);
  return found->handler;
}

pluginsdk::Backend& BenchHost::backend() { return *slot_->front; }

void BenchHost::countHostAnswers(bool on) {
  if (slot_ == nullptr) return;
  slot_->front->retarget(on ? static_cast<pluginsdk::Backend&>(backend_) : slot_->backend);
}

void BenchHost::enable() {
  if (!simulator_.runLine("plugin_enabled 1")) throw std::runtime_error("cannot enable plug-in");
}

void BenchHost::unload() {
  backend_.setTarget(nullptr);
  simulator_.unload(*std::exchange(slot_, nullptr));
}

}  // namespace bench
