/*
 * Carries out a plug-in's SDK calls on the console and the game, giving the plug-in counted
 * handles instead of pointers. Calls that give out a variable, ball, list or server record it in
 * the handle table through handOut or handOutList and return an ObjectRef. Later calls resolve
 * that ref through variable(), actor() or the table's find, and one that is not live then gives a
 * default, an empty list or no effect. Registrations are made under owner_, and numbers that are
 * not finite are refused with a console error before they reach the game or a variable's bounds.
 */
#include "core/HostBackend.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "HandleTable.h"
#include "loading/PluginCall.h"
#include "loading/PluginThreads.h"
#include "pluginsdk/CVarWrapper.h"
#include "pluginsdk/Operations.h"
#include "text/Escape.h"
#include "text/FloatText.h"

namespace sim {

using pluginsdk::HandleKind;
using pluginsdk::ObjectRef;
using pluginsdk::Operation;
namespace op = pluginsdk::op;

HostBackend::HostBackend(Console& console, Game& game)
    : console_(console), game_(game), handles_(std::make_unique<HandleTable>()) {}

// Defined here because destroying the unique_ptr needs the complete HandleTable type, which this
// source file includes.
HostBackend::~HostBackend() = default;

int HostBackend::liveReferences() const { return handles_->liveReferences(); }

// Frees every handle as it gives the counts up, so a ref the plug-in still keeps resolves to
// nothing here afterwards. heldReferences reads the same counts and changes nothing.
std::map<std::uint64_t, int> HostBackend::takeReferences() { return handles_->takeReferences(); }

// The target's meaning depends on the kind: a serial for a car or ball, an index for a goal. A
// server handle stores no target of its own.
ObjectRef HostBackend::handOut(HandleKind kind, const Operation& from, std::uint64_t target) {
  auto [ref, entry] = handles_->add(kind, from.name);
  entry.target = target;
  return ref;
}

// Stores both the name and the pointer: variable() follows the pointer without a lookup, while
// describe and addOnValueChanged use the name. The variable must therefore stay at its address as
// long as the handle is live.
ObjectRef HostBackend::handOut(Console::Variable& variable, const Operation& from) {
  auto [ref, entry] = handles_->add(HandleKind::CVar, from.name);
  entry.name.assign(variable.definition.name);
  entry.variable = &variable;
  return ref;
}

template <class Member>
ObjectRef HostBackend::handOutList(ObjectRef server, HandleKind kind, const Operation& from,
                                   std::size_t count, Member member) {
  // A server ref that is not live still yields a live list handle, only with no members, so
  // arrayGet on it returns a null element at any index.
  const bool served = handles_->find(server) != nullptr;
  auto [ref, list] = handles_->add(kind, from.name);
  if (served) {
    // Members are copied now, as serials or goal indexes, so the list keeps its size and order
    // when the game's actors change later.
    for (std::size_t i = 0; i < count; ++i) list.members.push_back(member(i));
  }
  return ref;
}

Console::Variable* HostBackend::variable(ObjectRef ref) {
  const HandleTable::Entry* entry = handles_->find(ref);
  // Null for a live handle of another kind too, since add clears the pointer and only the CVar
  // handOut sets it.
  return entry == nullptr ? nullptr : entry->variable;
}

Actor* HostBackend::actor(ObjectRef ref) {
  const HandleTable::Entry* entry = handles_->find(ref);
  // find has already matched ref.kind with the slot's kind, so past this check the handle is a
  // ball or a car and the kind picks the list to search.
  if (entry == nullptr || !pluginsdk::isActor(ref.kind)) return nullptr;
  // The actor is looked up by serial at each call and never kept as a pointer, since the game's
  // actors may move or go between calls.
  return ref.kind == HandleKind::Ball ? game_.findBall(entry->target)
                                      : game_.findCar(entry->target);
}

namespace {

// What a held handle refers to, as the plug-in names it: `CVarWrapper "kh_enabled"`,
// `BallWrapper of game ball 0`.
std::string describe(const HandleTable::Held& held, const Game& game) {
  const std::string_view kind = pluginsdk::kindName(held.ref.kind);
  const HandleTable::Entry& entry = *held.entry;
  auto actor = [&](const std::vector<Actor>& actors, std::string_view what) {
    const auto found = std::find_if(actors.begin(), actors.end(),
                                    [&](const Actor& a) { return a.serial == entry.target; });
    // The number shown is the actor's position in the game now, not its serial: a car of serial 7
    // that stands second in the list is shown as car 1.
    return found != actors.end() ? fmt::format("{} of {} {}", kind, what, found - actors.begin())
                                 : fmt::format("{} of a {} no longer in the game", kind, what);
  };
  switch (held.ref.kind) {
    case HandleKind::CVar:
      return fmt::format("{} {}", kind, text::quoted(entry.name));
    case HandleKind::Ball:
      return actor(game.balls, "game ball");
    case HandleKind::Car:
      return actor(game.cars, "car");
    case HandleKind::Goal:
      return fmt::format("{} of goal {}", kind, entry.target);
    case HandleKind::CarList:
    case HandleKind::BallList:
    case HandleKind::GoalList:
      return fmt::format("{} of {} member(s)", kind, entry.members.size());
    case HandleKind::Server:
      break;
  }
  return std::string(kind);
}

}  // namespace

// A snapshot of the counts by handle id, in the form describeHeld takes as `before`.
std::map<std::uint64_t, int> HostBackend::heldReferences() const {
  std::map<std::uint64_t, int> references;
  for (const HandleTable::Held& held : handles_->held())
    references.emplace(held.ref.id, held.references);
  return references;
}

// Describes what is held beyond the snapshot `before`; an empty text means nothing was added. A
// handle id is never used again, so an id found in `before` is surely the same handle.
std::string HostBackend::describeHeld(const std::map<std::uint64_t, int>& before) const {
  std::vector<std::string> handles;
  for (const HandleTable::Held& held : handles_->held()) {
    const auto found = before.find(held.ref.id);
    // A handle missing from `before` counts from 0. One that went from 1 reference to 3 gives 2
    // and is shown with "(2 references)"; one that stayed level or fell is skipped.
    const int added = held.references - (found == before.end() ? 0 : found->second);
    if (added <= 0) continue;
    std::string text = describe(held, game_);
    if (!held.entry->from.empty()) text += fmt::format(" from {}", held.entry->from);
    if (added > 1) text += fmt::format(" ({} references)", added);
    handles.push_back(std::move(text));
  }
  if (handles.empty()) return {};
  return fmt::format("{}; get {} again in each call instead of keeping {}",
                     fmt::join(handles, ", "), handles.size() > 1 ? "them" : "it",
                     handles.size() > 1 ? "them" : "it");
}

void HostBackend::retain(ObjectRef ref) { handles_->retain(ref.id); }

void HostBackend::release(ObjectRef ref) { handles_->release(ref.id); }

// ---- Console

void HostBackend::log(const std::string& text) { console_.log(text); }

bool HostBackend::refusedInTeardown(std::string_view call, std::string_view name) {
  if (!tornDown_) return false;
  console_.error(
      fmt::format("{}: {} refused: the plug-in is being unloaded", call, text::quoted(name)));
  return true;
}

// Gives " by NAME", with its leading space so that callers can append it directly. It is empty
// when the name is unknown, the host's or this plug-in's own, or when its owner has no name.
std::string HostBackend::takenBy(const std::string& name) {
  Owner owner = kHostOwner;
  if (const Console::Command* command = console_.findCommand(name)) {
    owner = command->owner;
  } else if (const Console::Variable* variable = console_.findVariable(name)) {
    owner = variable->owner;
  }
  if (owner == owner_ || owner == kHostOwner) return {};
  const std::string plugin = console_.ownerName(owner);
  return plugin.empty() ? std::string() : " by " + plugin;
}

// A bound that is not finite would clamp a value into one no number reads back from.
bool HostBackend::refusedBound(const pluginsdk::CVarDefinition& definition) {
  const bool badMin = definition.hasMin && !std::isfinite(definition.min);
  const bool badMax = definition.hasMax && !std::isfinite(definition.max);
  if (!badMin && !badMax) return false;
  // When both bounds are bad, only the minimum is reported.
  const char* bound = badMin ? "minimum" : "maximum";
  const float value = badMin ? definition.min : definition.max;
  console_.error(fmt::format("registerCvar: {} refused: its {} {} must be finite",
                             text::quoted(definition.name), bound, text::floatText(value)));
  return true;
}

ObjectRef HostBackend::registerCvar(const pluginsdk::CVarDefinition& definition) {
  // Id 0 is the null handle: the table never gives it out and never finds it, so later calls that
  // resolve this ref act as on a released one.
  if (refusedInTeardown("registerCvar", definition.name)) return {HandleKind::CVar, 0};
  if (refusedBound(definition)) return {HandleKind::CVar, 0};
  Console::Variable* registered = console_.registerVariable(definition, owner_);
  if (registered == nullptr) {
    const std::string by = takenBy(definition.name);
    // With no other owner to name, the message leaves open whether the name is taken or is not
    // valid as a name.
    console_.error(fmt::format("registerCvar: the name {} is taken{}",
                               text::quoted(definition.name), by.empty() ? " or not a name" : by));
    return {HandleKind::CVar, 0};
  }
  registeredVariables_.insert(definition.name);
  return handOut(*registered, op::CVarManagerWrapper::registerCvar);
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
  // The handler is moved into a shared, constant object, so copies of `run` all use the same
  // handler and call text, such as "command kh_toggle" for the name kh_toggle.
  auto guarded = std::make_shared<const Guarded>(Guarded{"command " + name, std::move(handler)});
  // The owner is captured by value and `this` is not captured, so running the command does not
  // reach back into this backend.
  auto run = [guarded, owner = owner_](std::vector<std::string>&& args) {
    const PluginThreadOwnerScope threads(owner);
    pluginCall(guarded->call, [&] { guarded->handler(std::move(args)); });
  };
  if (!console_.addCommand(name, description, std::move(run), owner_)) {
    console_.error(
        fmt::format("registerNotifier: the name {} is taken{}", text::quoted(name), takenBy(name)));
  }
}

void HostBackend::setBind(const std::string& key, const std::string& command) {
  refusedAsError([&] { console_.setBind(key, command, owner_); });
}

void HostBackend::removeBind(const std::string& key) { console_.removeBind(key, owner_); }

ObjectRef HostBackend::getCvar(const std::string& name) {
  Console::Variable* found = console_.findVariable(name);
  if (found == nullptr) return {HandleKind::CVar, 0};
  return handOut(*found, op::CVarManagerWrapper::getCvar);
}

void HostBackend::executeCommand(const std::string& line, bool log) {
  if (log) console_.reply("> " + line);
  ++pluginLines_;
  console_.execute(line);
  --pluginLines_;
}

// ---- Variables

namespace {
// Counts a call of the plug-in's that may run other code (callbacks, commands) as on the stack.
struct InPluginLine {
  // The destructor lowers the count even when the enclosed call throws. It is a count, not a flag,
  // because a change callback can set another variable and nest these scopes; copying is deleted
  // since a copy would lower the count twice.
  explicit InPluginLine(int& count) : count_(count) { ++count_; }
  ~InPluginLine() { --count_; }
  InPluginLine(const InPluginLine&) = delete;
  InPluginLine& operator=(const InPluginLine&) = delete;
  int& count_;
};
}  // namespace

void HostBackend::addOnValueChanged(ObjectRef cvar, pluginsdk::CVarChangedHandler handler) {
  const HandleTable::Entry* entry = handles_->find(cvar);
  if (entry == nullptr || refusedInTeardown("addOnValueChanged", entry->name)) return;
  // Copied because the entry lives in the handle table, where it can be moved or reused by the
  // next add, while the callback keeps the name for later runs.
  std::string name = entry->name;
  std::string call = "change callback of " + name;
  console_.addChangeCallback(
      name, owner_,
      [this, name, call = std::move(call), handler = std::move(handler)](const std::string& old) {
        const PluginThreadOwnerScope threads(owner_);
        // Each change hands out a new handle for the callback's argument, looked up by name, so
        // the callback does not depend on the handle it was registered through.
        CVarWrapper changed(
            front_, handOut(*console_.findVariable(name), op::CVarWrapper::addOnValueChanged));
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
    const InPluginLine line(pluginLines_);
    // Variables hold their value as text, so the number 5 is set as "5" and takes the same path as
    // the overload for strings.
    refusedAsError([&] { console_.setVariable(*found, std::to_string(value)); });
  }
}

void HostBackend::setValue(ObjectRef cvar, const std::string& value) {
  if (Console::Variable* found = variable(cvar)) {
    const InPluginLine line(pluginLines_);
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
  return handOut(HandleKind::Server, op::GameWrapper::GetGameEventAsServer);
}

ObjectRef HostBackend::getCars(ObjectRef server) {
  return handOutList(server, HandleKind::CarList, op::GameEventWrapper::GetCars, game_.cars.size(),
                     [&](std::size_t i) { return game_.cars[i].serial; });
}

ObjectRef HostBackend::getGameBalls(ObjectRef server) {
  return handOutList(server, HandleKind::BallList, op::ServerWrapper::GetGameBalls,
                     game_.balls.size(), [&](std::size_t i) { return game_.balls[i].serial; });
}

ObjectRef HostBackend::getGoals(ObjectRef server) {
  // Goals have no serial, so their handles store the index: two goals give the members 0 and 1,
  // which getLocation checks against the goal count again when used.
  return handOutList(server, HandleKind::GoalList, op::ServerWrapper::GetGoals, game_.goals.size(),
                     [](std::size_t i) { return std::uint64_t{i}; });
}

ObjectRef HostBackend::getBall(ObjectRef server) {
  // Returns the first of the game's balls; with no ball, or a server ref that is not live, the ref
  // is null but still of the Ball kind.
  if (handles_->find(server) == nullptr || game_.balls.empty()) return {HandleKind::Ball, 0};
  return handOut(HandleKind::Ball, op::ServerWrapper::GetBall, game_.balls.front().serial);
}

Vector HostBackend::getGoalLocation(ObjectRef /*server*/, int index) {
  return game_.goalLocation(index);
}

Vector HostBackend::generateShot(ObjectRef /*server*/, Vector from, Vector to, float speed) {
  // The speed travels as the x of a vector whose other parts are 0 and finite, so one check serves
  // all three arguments. The first bad one stops the chain, so only one error is logged.
  if (refusedNotFinite("GenerateShot", "from", from) ||
      refusedNotFinite("GenerateShot", "to", to) ||
      refusedNotFinite("GenerateShot", "speed", {speed, 0.0f, 0.0f})) {
    return {};
  }
  // The qualifier is needed: without it the name would find this member function instead of the
  // free one.
  return sim::generateShot(from, to, speed);
}

ObjectRef HostBackend::arrayGet(ObjectRef list, int index) {
  const HandleTable::Entry* entry = handles_->find(list);
  // Worked out before the checks so that a null result also carries the element's kind, not the
  // list's.
  const HandleKind element = pluginsdk::elementKindOf(list.kind);
  if (entry == nullptr || index < 0 || static_cast<std::size_t>(index) >= entry->members.size()) {
    return {element, 0};
  }
  // The member is passed by value, which matters because handing out a handle may grow the table
  // and leave `entry` dangling.
  return handOut(element, op::ArrayWrapper::Get, entry->members[static_cast<std::size_t>(index)]);
}

Vector HostBackend::getLocation(ObjectRef object) {
  // Goals are handled apart because actor() accepts only cars and balls. An index past the present
  // goals gives a zero vector, as does any handle that is not live.
  if (object.kind == HandleKind::Goal) {
    const HandleTable::Entry* entry = handles_->find(object);
    return entry != nullptr && entry->target < game_.goals.size() ? game_.goals[entry->target]
                                                                  : Vector{};
  }
  const Actor* found = actor(object);
  return found != nullptr ? found->location : Vector{};
}

void HostBackend::setLocation(ObjectRef object, Vector location) {
  Actor* found = actor(object);
  // The actor is checked first, so a handle that is not live is ignored silently and only a bad
  // value for an existing actor logs an error.
  if (found && !refusedNotFinite("SetLocation", "location", location)) found->location = location;
}

void HostBackend::setVelocity(ObjectRef object, Vector velocity) {
  Actor* to = actor(object);
  if (to && !refusedNotFinite("SetVelocity", "velocity", velocity))
    Game::setVelocity(*to, velocity);
}

// A value that is not finite would stay in the game for ever (physics only carries a NaN on) or
// in the console as a text no number reads back from.
bool HostBackend::refusedNotFinite(std::string_view call, std::string_view what, Vector value) {
  if (std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z)) return false;
  // A speed is shown as its single number, taken from x; anything else is shown as a full vector.
  const std::string shown =
      what == "speed" ? text::floatText(value.x) : text::vectorText(value.x, value.y, value.z);
  console_.error(fmt::format("{}: {} {} refused: it must be finite", call, what, shown));
  return true;
}

}  // namespace sim
