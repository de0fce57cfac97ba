#include "core/HostBackend.h"

#include <fmt/format.h>

#include <memory>
#include <utility>

#include "core/PluginCall.h"
#include "pluginsdk/CVarWrapper.h"
#include "pluginsdk/TracingBackend.h"

namespace sim {

using pluginsdk::HandleKind;
using pluginsdk::ObjectRef;

HostBackend::HostBackend(Console& console, Game& game) : console_(console), game_(game) {}

int HostBackend::liveReferences() const {
  int total = 0;
  for (const Entry& entry : entries_) total += entry.references;
  return total;
}

std::map<std::uint64_t, int> HostBackend::takeReferences() {
  std::map<std::uint64_t, int> references;
  for (std::size_t slot = 0; slot < entries_.size(); ++slot) {
    Entry& entry = entries_[slot];
    if (entry.references <= 0) continue;
    references.emplace(entry.id, entry.references);
    entry.references = 0;
    ++entry.generation;
    freeSlots_.push_back(static_cast<std::uint32_t>(slot));
  }
  return references;
}

HostBackend::Entry& HostBackend::newEntry(HandleKind kind) {
  std::size_t slot = entries_.size();
  if (freeSlots_.empty()) {
    entries_.emplace_back();
  } else {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  }
  Entry& entry = entries_[slot];
  entry.kind = kind;
  entry.name.clear();
  entry.target = 0;
  entry.members.clear();
  entry.variable = nullptr;
  entry.references = 1;
  entry.id = (std::uint64_t{entry.generation} << 32) | (slot + 1);
  return entry;
}

ObjectRef HostBackend::handOut(HandleKind kind, std::string_view name, std::uint64_t target) {
  Entry& entry = newEntry(kind);
  entry.name.assign(name);
  entry.target = target;
  return {kind, entry.id};
}

ObjectRef HostBackend::handOut(Console::Variable& variable) {
  Entry& entry = newEntry(HandleKind::CVar);
  entry.name.assign(variable.definition.name);
  entry.variable = &variable;
  return {HandleKind::CVar, entry.id};
}

std::size_t HostBackend::slotOf(std::uint64_t id) const {
  const std::uint64_t slot = (id & 0xffffffffu) - 1;
  if (slot >= entries_.size()) return entries_.size();
  const Entry& entry = entries_[slot];
  return entry.references > 0 && entry.id == id ? slot : entries_.size();
}

const HostBackend::Entry* HostBackend::find(ObjectRef ref) const {
  const std::size_t slot = slotOf(ref.id);
  if (slot == entries_.size() || entries_[slot].kind != ref.kind) return nullptr;
  return &entries_[slot];
}

Console::Variable* HostBackend::variable(ObjectRef ref) {
  const Entry* entry = find(ref);
  return entry == nullptr ? nullptr : entry->variable;
}

Actor* HostBackend::actor(ObjectRef ref) {
  const Entry* entry = find(ref);
  if (entry == nullptr) return nullptr;
  if (entry->kind == HandleKind::Ball) return game_.findBall(entry->target);
  if (entry->kind == HandleKind::Car) return game_.findCar(entry->target);
  return nullptr;
}

void HostBackend::retain(ObjectRef ref) {
  if (const std::size_t slot = slotOf(ref.id); slot != entries_.size()) {
    ++entries_[slot].references;
  }
}

void HostBackend::release(ObjectRef ref) {
  const std::size_t slot = slotOf(ref.id);
  if (slot == entries_.size() || --entries_[slot].references > 0) return;
  ++entries_[slot].generation;
  freeSlots_.push_back(static_cast<std::uint32_t>(slot));
}

// ---- Console

void HostBackend::log(const std::string& text) { console_.log(text); }

bool HostBackend::refusedInTeardown(std::string_view call, std::string_view name) {
  if (!tornDown_) return false;
  console_.error(
      fmt::format("{}: {} refused: the plug-in is being unloaded", call, pluginsdk::quoted(name)));
  return true;
}

ObjectRef HostBackend::registerCvar(const pluginsdk::CVarDefinition& definition) {
  if (refusedInTeardown("registerCvar", definition.name)) return {HandleKind::CVar, 0};
  Console::Variable* registered = console_.registerVariable(definition);
  if (registered == nullptr) {
    console_.error(fmt::format("registerCvar: the name {} is taken or not a name",
                               pluginsdk::quoted(definition.name)));
    return {HandleKind::CVar, 0};
  }
  registeredVariables_.insert(definition.name);
  return handOut(*registered);
}

void HostBackend::registerNotifier(const std::string& name, pluginsdk::NotifierHandler handler,
                                   const std::string& description, unsigned char /*permissions*/) {
  if (refusedInTeardown("registerNotifier", name)) return;
  // The call's name is built once here, not at every run; the console copies what it runs
  // (a command may remove itself), and a copy of this costs a reference count.
  struct Guarded {
    std::string call;
    pluginsdk::NotifierHandler handler;
  };
  auto guarded = std::make_shared<const Guarded>(Guarded{"command " + name, std::move(handler)});
  auto run = [guarded](std::vector<std::string>&& args) {
    pluginCall(guarded->call, [&] { guarded->handler(std::move(args)); });
  };
  if (!console_.addCommand(name, description, std::move(run), owner_)) {
    console_.error(fmt::format("registerNotifier: the name {} is taken", pluginsdk::quoted(name)));
  }
}

void HostBackend::setBind(const std::string& key, const std::string& command) {
  refusedAsError([&] { console_.setBind(key, command); });
}

void HostBackend::removeBind(const std::string& key) { console_.removeBind(key); }

ObjectRef HostBackend::getCvar(const std::string& name) {
  Console::Variable* found = console_.findVariable(name);
  if (found == nullptr) return {HandleKind::CVar, 0};
  return handOut(*found);
}

void HostBackend::executeCommand(const std::string& line, bool log) {
  if (log) console_.reply("> " + line);
  ++pluginLines_;
  console_.execute(line);
  --pluginLines_;
}

// ---- Variables

void HostBackend::addOnValueChanged(ObjectRef cvar, pluginsdk::CVarChangedHandler handler) {
  const Entry* entry = find(cvar);
  if (entry == nullptr || refusedInTeardown("addOnValueChanged", entry->name)) return;
  std::string name = entry->name;
  std::string call = "change callback of " + name;
  console_.addChangeCallback(
      name, owner_,
      [this, name, call = std::move(call), handler = std::move(handler)](const std::string& old) {
        CVarWrapper changed(front_, handOut(*console_.findVariable(name)));
        pluginCall(call, [&] { handler(old, changed); });
      });
}

bool HostBackend::getBoolValue(ObjectRef cvar) {
  Console::Variable* found = variable(cvar);
  return found != nullptr && Console::boolValue(*found);
}

std::string HostBackend::getStringValue(ObjectRef cvar) {
  Console::Variable* found = variable(cvar);
  return found == nullptr ? std::string() : found->value;
}

void HostBackend::setValue(ObjectRef cvar, int value) {
  if (Console::Variable* found = variable(cvar)) {
    refusedAsError([&] { console_.setVariable(*found, std::to_string(value)); });
  }
}

void HostBackend::setValue(ObjectRef cvar, const std::string& value) {
  if (Console::Variable* found = variable(cvar)) {
    refusedAsError([&] { console_.setVariable(*found, value); });
  }
}

// ---- Game

bool HostBackend::isInFreeplay() { return game_.mode == Mode::Freeplay; }

bool HostBackend::isInCustomTraining() { return game_.mode == Mode::CustomTraining; }

ObjectRef HostBackend::getGameEventAsServer() {
  // Only a game this machine serves has a server: freeplay and training, not an online match
  // and not the menu.
  if (game_.mode != Mode::Freeplay && game_.mode != Mode::CustomTraining) {
    return {HandleKind::Server, 0};
  }
  return handOut(HandleKind::Server);
}

ObjectRef HostBackend::getCars(ObjectRef server) {
  const bool served = find(server) != nullptr;
  Entry& list = newEntry(HandleKind::CarList);
  if (served) {
    for (const Actor& car : game_.cars) list.members.push_back(car.serial);
  }
  return {HandleKind::CarList, list.id};
}

ObjectRef HostBackend::getGameBalls(ObjectRef server) {
  const bool served = find(server) != nullptr;
  Entry& list = newEntry(HandleKind::BallList);
  if (served) {
    for (const Actor& ball : game_.balls) list.members.push_back(ball.serial);
  }
  return {HandleKind::BallList, list.id};
}

ObjectRef HostBackend::getGoals(ObjectRef server) {
  const bool served = find(server) != nullptr;
  Entry& list = newEntry(HandleKind::GoalList);
  if (served) {
    for (std::uint64_t i = 0; i < game_.goals.size(); ++i) list.members.push_back(i);
  }
  return {HandleKind::GoalList, list.id};
}

ObjectRef HostBackend::getBall(ObjectRef server) {
  if (find(server) == nullptr || game_.balls.empty()) return {HandleKind::Ball, 0};
  return handOut(HandleKind::Ball, {}, game_.balls.front().serial);
}

Vector HostBackend::getGoalLocation(ObjectRef /*server*/, int index) {
  return game_.goalLocation(index);
}

Vector HostBackend::generateShot(ObjectRef /*server*/, Vector from, Vector to, float speed) {
  return sim::generateShot(from, to, speed);
}

ObjectRef HostBackend::arrayGet(ObjectRef list, int index) {
  const Entry* entry = find(list);
  HandleKind element = list.kind == HandleKind::CarList    ? HandleKind::Car
                       : list.kind == HandleKind::BallList ? HandleKind::Ball
                                                           : HandleKind::Goal;
  if (entry == nullptr || index < 0 || static_cast<std::size_t>(index) >= entry->members.size()) {
    return {element, 0};
  }
  return handOut(element, {}, entry->members[static_cast<std::size_t>(index)]);
}

Vector HostBackend::getLocation(ObjectRef object) {
  if (object.kind == HandleKind::Goal) {
    const Entry* entry = find(object);
    return entry != nullptr && entry->target < game_.goals.size() ? game_.goals[entry->target]
                                                                  : Vector{};
  }
  const Actor* found = actor(object);
  return found != nullptr ? found->location : Vector{};
}

void HostBackend::setLocation(ObjectRef object, Vector location) {
  if (Actor* found = actor(object)) found->location = location;
}

void HostBackend::setVelocity(ObjectRef object, Vector velocity) {
  if (Actor* found = actor(object)) Game::setVelocity(*found, velocity);
}

}  // namespace sim
