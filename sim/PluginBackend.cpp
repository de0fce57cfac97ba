/*
 * Stands between a plug-in and the host's backend, so that the plug-in's handles stay usable after
 * its unload. While target_ is set, each call goes straight through; detach clears it, and from
 * then on calls return default values. Only retain and release still do work then, on the
 * reference counts that detach took over. When those run out, the object gives up its hold on
 * itself.
 */
#include "PluginBackend.h"

#include <utility>

namespace sim {

using pluginsdk::Backend;
using pluginsdk::ObjectRef;

// Needs an object already owned by a shared pointer, since shared_from_this throws otherwise.
void PluginBackend::detach(std::map<std::uint64_t, int> references) {
  target_ = nullptr;
  references_ = std::move(references);
  // Without references no release would ever clear self_, and the object would keep itself alive
  // for good.
  if (!references_.empty()) self_ = shared_from_this();
}

void PluginBackend::retain(ObjectRef ref) {
  if (target_ != nullptr) {
    // While attached the target does the counting; references_ is used only after detach.
    target_->retain(ref);
  } else if (auto found = references_.find(ref.id); found != references_.end()) {
    // An id that is not in the map is ignored, so retain cannot bring back a handle whose count
    // has run out.
    ++found->second;
  }
}

void PluginBackend::release(ObjectRef ref) {
  if (target_ != nullptr) {
    target_->release(ref);
    return;
  }
  auto found = references_.find(ref.id);
  // With {7: 2} held, the first release of 7 leaves 1 and returns here; the second reaches 0 and
  // goes on to erase the entry. An unknown id changes nothing.
  if (found == references_.end() || --found->second > 0) return;
  references_.erase(found);
  // Other handles still point at this object, so it has to stay.
  if (!references_.empty()) return;
  // The last reference is gone: so is this object, when no one else owns it, at the end of this
  // call.
  std::shared_ptr<PluginBackend> last = std::move(self_);
}

void PluginBackend::emptyReceiver(pluginsdk::HandleKind kind, std::string_view operation) {
  forward([&](Backend& b) { b.emptyReceiver(kind, operation); });
}

void PluginBackend::log(const std::string& text) {
  forward([&](Backend& b) { b.log(text); });
}

ObjectRef PluginBackend::registerCvar(const pluginsdk::CVarDefinition& definition) {
  // The first argument of forward is the answer after detach and also fixes the return type. A
  // default ObjectRef is what a plug-in then gets from every call that returns a handle.
  return forward(ObjectRef{}, [&](Backend& b) { return b.registerCvar(definition); });
}

// The handler is moved on only while attached; after detach it is dropped when the call returns.
void PluginBackend::registerNotifier(const std::string& name, pluginsdk::NotifierHandler handler,
                                     const std::string& description, unsigned char permissions) {
  forward(
      [&](Backend& b) { b.registerNotifier(name, std::move(handler), description, permissions); });
}

void PluginBackend::setBind(const std::string& key, const std::string& command) {
  forward([&](Backend& b) { b.setBind(key, command); });
}

void PluginBackend::removeBind(const std::string& key) {
  forward([&](Backend& b) { b.removeBind(key); });
}

ObjectRef PluginBackend::getCvar(const std::string& name) {
  return forward(ObjectRef{}, [&](Backend& b) { return b.getCvar(name); });
}

void PluginBackend::executeCommand(const std::string& line, bool log) {
  forward([&](Backend& b) { b.executeCommand(line, log); });
}

void PluginBackend::addOnValueChanged(ObjectRef cvar, pluginsdk::CVarChangedHandler handler) {
  forward([&](Backend& b) { b.addOnValueChanged(cvar, std::move(handler)); });
}

bool PluginBackend::getBoolValue(ObjectRef cvar) {
  return forward(false, [&](Backend& b) { return b.getBoolValue(cvar); });
}

std::string PluginBackend::getStringValue(ObjectRef cvar) {
  // The type is spelled out because a bare "" would make forward's result a const char* instead of
  // a string.
  return forward(std::string(), [&](Backend& b) { return b.getStringValue(cvar); });
}

// Each overload passes its value on with its own type, so the target's matching overload is chosen
// and an int is not turned into text here.
void PluginBackend::setValue(ObjectRef cvar, int value) {
  forward([&](Backend& b) { b.setValue(cvar, value); });
}

void PluginBackend::setValue(ObjectRef cvar, const std::string& value) {
  forward([&](Backend& b) { b.setValue(cvar, value); });
}

bool PluginBackend::isInFreeplay() {
  return forward(false, [](Backend& b) { return b.isInFreeplay(); });
}

bool PluginBackend::isInCustomTraining() {
  return forward(false, [](Backend& b) { return b.isInCustomTraining(); });
}

ObjectRef PluginBackend::getGameEventAsServer() {
  return forward(ObjectRef{}, [](Backend& b) { return b.getGameEventAsServer(); });
}

ObjectRef PluginBackend::getCars(ObjectRef server) {
  return forward(ObjectRef{}, [&](Backend& b) { return b.getCars(server); });
}

ObjectRef PluginBackend::getGameBalls(ObjectRef server) {
  return forward(ObjectRef{}, [&](Backend& b) { return b.getGameBalls(server); });
}

ObjectRef PluginBackend::getGoals(ObjectRef server) {
  return forward(ObjectRef{}, [&](Backend& b) { return b.getGoals(server); });
}

ObjectRef PluginBackend::getBall(ObjectRef server) {
  return forward(ObjectRef{}, [&](Backend& b) { return b.getBall(server); });
}

Vector PluginBackend::getGoalLocation(ObjectRef server, int index) {
  return forward(Vector{}, [&](Backend& b) { return b.getGoalLocation(server, index); });
}

Vector PluginBackend::generateShot(ObjectRef server, Vector from, Vector to, float speed) {
  return forward(Vector{}, [&](Backend& b) { return b.generateShot(server, from, to, speed); });
}

// Chained calls work after detach too: getCars returns a default ObjectRef, and asking that for an
// element gives another.
ObjectRef PluginBackend::arrayGet(ObjectRef list, int index) {
  return forward(ObjectRef{}, [&](Backend& b) { return b.arrayGet(list, index); });
}

Vector PluginBackend::getLocation(ObjectRef object) {
  return forward(Vector{}, [&](Backend& b) { return b.getLocation(object); });
}

void PluginBackend::setLocation(ObjectRef actor, Vector location) {
  forward([&](Backend& b) { b.setLocation(actor, location); });
}

void PluginBackend::setVelocity(ObjectRef actor, Vector velocity) {
  forward([&](Backend& b) { b.setVelocity(actor, velocity); });
}

}  // namespace sim
