/*
 * Answers the plug-in's console and game calls from fields and maps a test can set, and records
 * what the plug-in did. Each handle is an id entered in two maps, one naming its object as text
 * such as "cars" or "goal:1", the other counting its references. Calls that take a handle look up
 * that text to choose their answer, and throw once the handle is released. RecordingHost places a
 * tracer in front of this backend and gives a plug-in the wrappers built on it.
 */
#include "FakeHost.h"

#include <stdexcept>
#include <utility>

namespace testhost {

using pluginsdk::HandleKind;
using pluginsdk::ObjectRef;

ObjectRef FakeBackend::handOut(HandleKind kind, std::string what) {
  // Ids start at 1, which leaves 0 for the empty handles other methods return; those enter neither
  // map and so never count as held.
  std::uint64_t id = nextId_++;
  objects_[id] = std::move(what);
  references_[id] = 1;
  return {kind, id};
}

const std::string& FakeBackend::what(ObjectRef ref) const {
  auto it = objects_.find(ref.id);
  if (it == objects_.end()) throw std::logic_error("call on a released or unknown handle");
  return it->second;
}

int FakeBackend::liveReferences() const {
  int total = 0;
  for (const auto& [id, count] : references_) total += count;
  return total;
}

void FakeBackend::retain(ObjectRef ref) {
  auto it = references_.find(ref.id);
  if (it == references_.end()) throw std::logic_error("copy of a released handle");
  ++it->second;
}

void FakeBackend::release(ObjectRef ref) {
  auto it = references_.find(ref.id);
  if (it == references_.end()) throw std::logic_error("handle released twice");
  // Both maps drop the id together, so a later use, copy or release of this handle throws.
  if (--it->second == 0) {
    references_.erase(it);
    objects_.erase(ref.id);
  }
}

bool FakeBackend::runCommand(const std::string& name, std::vector<std::string> words) {
  auto it = notifiers.find(name);
  if (it == notifiers.end()) return false;
  it->second(std::move(words));
  return true;
}

void FakeBackend::changed(const std::string& name, const std::string& oldValue) {
  // Copy: a callback may register more.
  auto callbacks = variables.at(name).callbacks;
  for (auto& callback : callbacks) {
    // Each callback gets a handle of its own, counted like any other.
    ObjectRef ref = handOut(HandleKind::CVar, "var:" + name);
    callback(oldValue, CVarWrapper(this, ref));
  }
}

void FakeBackend::setVariable(const std::string& name, const std::string& value) {
  Variable& variable = variables.at(name);
  // The new text is stored before the callbacks run, so one that reads the variable sees the new
  // value beside the old one it is passed. Setting an equal value calls them too.
  std::string old = std::exchange(variable.value, value);
  changed(name, old);
}

void FakeBackend::log(const std::string& text) {
  if (onLog) onLog();
  logLines.push_back(text);
}

ObjectRef FakeBackend::registerCvar(const pluginsdk::CVarDefinition& definition) {
  // Registering a name again keeps the first definition, value and callbacks, and just hands out
  // another handle.
  auto [it, fresh] = variables.try_emplace(definition.name);
  if (fresh) {
    it->second.definition = definition;
    it->second.value = definition.defaultValue;
  }
  return handOut(HandleKind::CVar, "var:" + definition.name);
}

void FakeBackend::registerNotifier(const std::string& name, pluginsdk::NotifierHandler handler,
                                   const std::string&, unsigned char) {
  notifiers[name] = std::move(handler);
}

void FakeBackend::setBind(const std::string& key, const std::string& command) {
  binds[key] = command;
}

void FakeBackend::removeBind(const std::string& key) { binds.erase(key); }

ObjectRef FakeBackend::getCvar(const std::string& name) {
  if (!variables.contains(name)) return {HandleKind::CVar, 0};
  return handOut(HandleKind::CVar, "var:" + name);
}

void FakeBackend::executeCommand(const std::string& line, bool) { executed.push_back(line); }

namespace {
// Drops the "var:" prefix: "var:speed" gives "speed".
std::string variableName(const std::string& what) { return what.substr(4); }
}  // namespace

void FakeBackend::addOnValueChanged(ObjectRef cvar, pluginsdk::CVarChangedHandler handler) {
  variables.at(variableName(what(cvar))).callbacks.push_back(std::move(handler));
}

bool FakeBackend::getBoolValue(ObjectRef cvar) {
  const std::string& value = variables.at(variableName(what(cvar))).value;
  // Only empty text and exactly "0" are false; "0.0" and "false" count as true.
  return !value.empty() && value != "0";
}

std::string FakeBackend::getStringValue(ObjectRef cvar) {
  return variables.at(variableName(what(cvar))).value;
}

void FakeBackend::setValue(ObjectRef cvar, int value) { setValue(cvar, std::to_string(value)); }

void FakeBackend::setValue(ObjectRef cvar, const std::string& value) {
  std::string name = variableName(what(cvar));
  std::string old = std::exchange(variables.at(name).value, value);
  changed(name, old);
}

bool FakeBackend::isInFreeplay() { return freeplay; }
bool FakeBackend::isInCustomTraining() { return customTraining; }

ObjectRef FakeBackend::getGameEventAsServer() {
  if (!hasServer) return {HandleKind::Server, 0};
  return handOut(HandleKind::Server, "server");
}

ObjectRef FakeBackend::handOutList(ObjectRef server, HandleKind kind, std::string members) {
  // Called for its throw alone: a list can't be asked of a released server.
  what(server);
  return handOut(kind, std::move(members));
}

ObjectRef FakeBackend::getCars(ObjectRef server) {
  return handOutList(server, HandleKind::CarList, "cars");
}

ObjectRef FakeBackend::getGameBalls(ObjectRef server) {
  return handOutList(server, HandleKind::BallList, "balls");
}

ObjectRef FakeBackend::getGoals(ObjectRef server) {
  return handOutList(server, HandleKind::GoalList, "goals");
}

ObjectRef FakeBackend::getBall(ObjectRef server) {
  what(server);
  if (getBallAnswersEmpty) return {HandleKind::Ball, 0};
  return handOut(HandleKind::Ball, "ball");
}

Vector FakeBackend::getGoalLocation(ObjectRef server, int index) {
  what(server);
  return index == 1 ? goalLocation1 : Vector{};
}

Vector FakeBackend::generateShot(ObjectRef server, Vector, Vector, float) {
  what(server);
  return shotAnswer;
}

ObjectRef FakeBackend::arrayGet(ObjectRef list, int index) {
  // This reference survives the handOut calls below, since inserting into a std::map moves no
  // existing entry.
  const std::string& kind = what(list);
  if (kind == "cars" && index == 0 && hasCar) return handOut(HandleKind::Car, "car");
  if (kind == "balls" && index == 0 && hasGameBall) return handOut(HandleKind::Ball, "ball");
  // Both bounds apply: with goalCount 3 and two entries, index 2 gets an empty handle; with
  // goalCount 1, so does index 1.
  if (kind == "goals" && index >= 0 && index < goalCount && index < std::ssize(goalEntries)) {
    return handOut(HandleKind::Goal, "goal:" + std::to_string(index));
  }
  HandleKind element = kind == "cars"    ? HandleKind::Car
                       : kind == "balls" ? HandleKind::Ball
                                         : HandleKind::Goal;
  return {element, 0};
}

Vector FakeBackend::getLocation(ObjectRef object) {
  const std::string& kind = what(object);
  if (kind == "ball") return ballLocation;
  // "goal:1" reads goalEntries[1] at the time of the call, so a test may move a goal after its
  // handle is out.
  if (kind.starts_with("goal:")) return goalEntries.at(std::stoul(kind.substr(5)));
  return {};
}

void FakeBackend::setLocation(ObjectRef actor, Vector location) {
  // Updates the location too, so getLocation then answers the new place; moves of other objects
  // are ignored.
  if (what(actor) == "ball") movedBallTo = ballLocation = location;
}

void FakeBackend::setVelocity(ObjectRef actor, Vector velocity) {
  if (what(actor) == "ball") ballVelocity = velocity;
}

RecordingHost::RecordingHost()
    : tracer(
          fake, [this](std::string_view line) { calls.emplace_back(line); },
          pluginsdk::TracingBackend::Options{.ids = true, .references = true}),
      console(std::make_shared<CVarManagerWrapper>(tracer)),
      game(std::make_shared<GameWrapper>(tracer)) {}

std::shared_ptr<BakkesModPlugin> RecordingHost::adopt(const PluginLibrary& library) {
  // Copies the shared_ptr, so the caller co-owns the instance and should drop it before the
  // library closes.
  std::shared_ptr<BakkesModPlugin> plugin = *library.getPlugin();
  plugin->cvarManager = console;
  plugin->gameWrapper = game;
  return plugin;
}

std::vector<std::string> RecordingHost::take() { return std::exchange(calls, {}); }

}  // namespace testhost
