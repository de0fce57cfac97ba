#include "BenchHost.h"

#include <stdexcept>
#include <utility>

namespace bench {

using pluginsdk::ObjectRef;

namespace {

// Runs one call of the inner backend as the host's answer.
template <class Call>
decltype(auto) answer(Call&& call) {
  ZoneScope zone(Zone::HostAnswer);
  return std::forward<Call>(call)();
}

}  // namespace

void CountingBackend::retain(ObjectRef ref) {
  answer([&] { inner_.retain(ref); });
}
void CountingBackend::release(ObjectRef ref) {
  answer([&] { inner_.release(ref); });
}
void CountingBackend::log(const std::string& text) {
  answer([&] { inner_.log(text); });
}
ObjectRef CountingBackend::registerCvar(const pluginsdk::CVarDefinition& definition) {
  return answer([&] { return inner_.registerCvar(definition); });
}
void CountingBackend::registerNotifier(const std::string& name, pluginsdk::NotifierHandler handler,
                                       const std::string& description, unsigned char permissions) {
  answer([&] { inner_.registerNotifier(name, std::move(handler), description, permissions); });
}
void CountingBackend::setBind(const std::string& key, const std::string& command) {
  answer([&] { inner_.setBind(key, command); });
}
void CountingBackend::removeBind(const std::string& key) {
  answer([&] { inner_.removeBind(key); });
}
ObjectRef CountingBackend::getCvar(const std::string& name) {
  return answer([&] { return inner_.getCvar(name); });
}
void CountingBackend::executeCommand(const std::string& line, bool log) {
  answer([&] { inner_.executeCommand(line, log); });
}
void CountingBackend::addOnValueChanged(ObjectRef cvar, pluginsdk::CVarChangedHandler handler) {
  answer([&] { inner_.addOnValueChanged(cvar, std::move(handler)); });
}
bool CountingBackend::getBoolValue(ObjectRef cvar) {
  return answer([&] { return inner_.getBoolValue(cvar); });
}
std::string CountingBackend::getStringValue(ObjectRef cvar) {
  return answer([&] { return inner_.getStringValue(cvar); });
}
void CountingBackend::setValue(ObjectRef cvar, int value) {
  answer([&] { inner_.setValue(cvar, value); });
}
void CountingBackend::setValue(ObjectRef cvar, const std::string& value) {
  answer([&] { inner_.setValue(cvar, value); });
}
bool CountingBackend::isInFreeplay() {
  return answer([&] { return inner_.isInFreeplay(); });
}
bool CountingBackend::isInCustomTraining() {
  return answer([&] { return inner_.isInCustomTraining(); });
}
ObjectRef CountingBackend::getGameEventAsServer() {
  return answer([&] { return inner_.getGameEventAsServer(); });
}
ObjectRef CountingBackend::getCars(ObjectRef server) {
  return answer([&] { return inner_.getCars(server); });
}
ObjectRef CountingBackend::getGameBalls(ObjectRef server) {
  return answer([&] { return inner_.getGameBalls(server); });
}
ObjectRef CountingBackend::getGoals(ObjectRef server) {
  return answer([&] { return inner_.getGoals(server); });
}
ObjectRef CountingBackend::getBall(ObjectRef server) {
  return answer([&] { return inner_.getBall(server); });
}
Vector CountingBackend::getGoalLocation(ObjectRef server, int index) {
  return answer([&] { return inner_.getGoalLocation(server, index); });
}
Vector CountingBackend::generateShot(ObjectRef server, Vector from, Vector to, float speed) {
  return answer([&] { return inner_.generateShot(server, from, to, speed); });
}
ObjectRef CountingBackend::arrayGet(ObjectRef list, int index) {
  return answer([&] { return inner_.arrayGet(list, index); });
}
Vector CountingBackend::getLocation(ObjectRef object) {
  return answer([&] { return inner_.getLocation(object); });
}
void CountingBackend::setLocation(ObjectRef actor, Vector location) {
  answer([&] { inner_.setLocation(actor, location); });
}
void CountingBackend::setVelocity(ObjectRef actor, Vector velocity) {
  answer([&] { inner_.setVelocity(actor, velocity); });
}

BenchHost::BenchHost() : simulator_(discard_, discard_, {}), backend_(simulator_.backend()) {}

BenchHost::~BenchHost() {
  if (library_) unload();
}

void BenchHost::load(const std::string& path) {
  library_ = sim::LoadedPlugin::open(path);
  front_ = std::make_shared<sim::PluginBackend>(backend_);
  simulator_.backend().setOwner(1, front_.get());
  console_ = std::make_shared<CVarManagerWrapper>(*front_);
  game_ = std::make_shared<GameWrapper>(*front_);
  library_->start(console_, game_);
}

const sim::Console::CommandHandler& BenchHost::command(const std::string& name) {
  const sim::Console::Command* found = simulator_.console().findCommand(name);
  if (found == nullptr) throw std::logic_error("the plug-in registered no " + name);
  return found->handler;
}

void BenchHost::enable() {
  if (!simulator_.runLine("plugin_enabled 1")) throw std::runtime_error("cannot enable plug-in");
}

void BenchHost::unload() {
  library_->stop();
  simulator_.console().removeCommands(1);
  simulator_.console().removeChangeCallbacks(1);
  library_.reset();
  console_.reset();
  game_.reset();
  front_->detach(simulator_.backend().takeReferences());
  front_.reset();
  simulator_.backend().setOwner(sim::kHostOwner, nullptr);
}

}  // namespace bench
