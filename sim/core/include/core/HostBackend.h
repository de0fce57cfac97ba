#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "console/Console.h"
#include "game/Game.h"
#include "pluginsdk/Backend.h"
#include "pluginsdk/Operations.h"

namespace sim {

class HandleTable;

// The simulated host's answer to every SDK call: console calls go to the Console, game calls
// to the Game. Each handle it hands out gets a fresh id and one reference in its handle table,
// which counts copies and releases, so the host can tell how many handles a plug-in still holds.
class HostBackend : public pluginsdk::Backend {
 public:
  HostBackend(Console& console, Game& game);
  ~HostBackend() override;
  HostBackend(const HostBackend&) = delete;
  HostBackend& operator=(const HostBackend&) = delete;

  // Who the commands and change callbacks registered from now on belong to, and the backend
  // that the plug-in's handles point at (the load's PluginBackend, in front of this one), which
  // the handles made here for change callbacks point at too.
  void setOwner(Owner owner, pluginsdk::Backend* front) {
    owner_ = owner;
    front_ = front != nullptr ? front : this;
    registeredVariables_.clear();
    tornDown_ = false;
  }
  // From now until the next setOwner the owner is being torn down (its onUnload has returned;
  // deleteMe, its destructors and its library's destructors may still call in): a command,
  // variable or change callback it registers now would outlive its code, so each is refused
  // with an error naming the call.
  void beginTeardown() { tornDown_ = true; }
  // Names of the variables registered through this backend since the owner was last set,
  // whether new or already known to the console; sorted.
  const std::set<std::string>& registeredVariables() const { return registeredVariables_; }
  // References held right now, over all handles this backend handed out.
  int liveReferences() const;
  // The references held right now by handle id.
  std::map<std::uint64_t, int> heldReferences() const;
  // The handles held now with more references than in `before` (from heldReferences), each
  // with what it refers to and the call that handed it out, and what to do about them:
  // `CVarWrapper "kh_enabled" from CVarManagerWrapper::registerCvar; get it again in each call
  // instead of keeping it`. Empty when there is none.
  std::string describeHeld(const std::map<std::uint64_t, int>& before = {}) const;
  // The references held right now by handle id, given up: this backend counts them no more.
  // Called at unload, when the load's PluginBackend takes over what the plug-in still holds.
  std::map<std::uint64_t, int> takeReferences();
  // True while a line the plug-in asked for (executeCommand) or the change callbacks its
  // setValue set off run: the plug-in's code is on the stack, so its library must not be closed.
  bool inPluginLine() const { return pluginLines_ > 0; }

  void retain(pluginsdk::ObjectRef ref) override;
  void release(pluginsdk::ObjectRef ref) override;

  void log(const std::string& text) override;
  pluginsdk::ObjectRef registerCvar(const pluginsdk::CVarDefinition& definition) override;
  void registerNotifier(const std::string& name, pluginsdk::NotifierHandler handler,
                        const std::string& description, unsigned char permissions) override;
  void setBind(const std::string& key, const std::string& command) override;
  void removeBind(const std::string& key) override;
  pluginsdk::ObjectRef getCvar(const std::string& name) override;
  void executeCommand(const std::string& line, bool log) override;

  void addOnValueChanged(pluginsdk::ObjectRef cvar, pluginsdk::CVarChangedHandler handler) override;
  bool getBoolValue(pluginsdk::ObjectRef cvar) override;
  std::string getStringValue(pluginsdk::ObjectRef cvar) override;
  void setValue(pluginsdk::ObjectRef cvar, int value) override;
  void setValue(pluginsdk::ObjectRef cvar, const std::string& value) override;

  bool isInFreeplay() override;
  bool isInCustomTraining() override;
  pluginsdk::ObjectRef getGameEventAsServer() override;

  pluginsdk::ObjectRef getCars(pluginsdk::ObjectRef server) override;
  pluginsdk::ObjectRef getGameBalls(pluginsdk::ObjectRef server) override;
  pluginsdk::ObjectRef getGoals(pluginsdk::ObjectRef server) override;
  pluginsdk::ObjectRef getBall(pluginsdk::ObjectRef server) override;
  Vector getGoalLocation(pluginsdk::ObjectRef server, int index) override;
  Vector generateShot(pluginsdk::ObjectRef server, Vector from, Vector to, float speed) override;

  pluginsdk::ObjectRef arrayGet(pluginsdk::ObjectRef list, int index) override;

  Vector getLocation(pluginsdk::ObjectRef object) override;
  void setLocation(pluginsdk::ObjectRef actor, Vector location) override;
  void setVelocity(pluginsdk::ObjectRef actor, Vector velocity) override;
  bool isGone(pluginsdk::ObjectRef ref) override { return isActor(ref.kind) && !actor(ref); }

 private:
  // Runs a console operation on the plug-in's behalf. An exception must not unwind through the
  // plug-in's code, so a refusal (sim::Error) is reported here, as an error of the line being
  // run, and the plug-in's call returns as if it had done nothing.
  template <class Operation>
  void refusedAsError(Operation&& operation) {
    try {
      operation();
    } catch (const Error& e) {
      console_.error(e.what());
    }
  }

  // " by NAME" when the command or variable `name` is another loaded plug-in's; else empty.
  std::string takenBy(const std::string& name);
  // True, after reporting it, when `call` registering `name` comes during a teardown.
  bool refusedInTeardown(std::string_view call, std::string_view name);
  // True, after reporting it, when a component of `value`, which `call` hands the game as its
  // `what` ("speed": a number, in x), is NaN or infinite.
  bool refusedNotFinite(std::string_view call, std::string_view what, Vector value);
  // True, after reporting it, when a bound `definition` sets is NaN or infinite.
  bool refusedBound(const pluginsdk::CVarDefinition& definition);

  // A new handle of `kind` with one reference, handed out by the operation `from`, referring to
  // `target` (a serial or an index).
  pluginsdk::ObjectRef handOut(pluginsdk::HandleKind kind, const pluginsdk::Operation& from,
                               std::uint64_t target = 0);
  pluginsdk::ObjectRef handOut(Console::Variable& variable, const pluginsdk::Operation& from);
  // A new list handle of `kind` whose members are `count` values, member(0) to member(count-1),
  // when `server` is a live server; empty when it is not.
  template <class Member>
  pluginsdk::ObjectRef handOutList(pluginsdk::ObjectRef server, pluginsdk::HandleKind kind,
                                   const pluginsdk::Operation& from, std::size_t count,
                                   Member member);
  Console::Variable* variable(pluginsdk::ObjectRef ref);
  Actor* actor(pluginsdk::ObjectRef ref);

  Console& console_;
  Game& game_;
  Owner owner_ = kHostOwner;
  pluginsdk::Backend* front_ = this;
  int pluginLines_ = 0;
  bool tornDown_ = false;
  // Held apart so that only the core sees its layout; made once, with the backend.
  std::unique_ptr<HandleTable> handles_;
  std::set<std::string> registeredVariables_;
};

}  // namespace sim
