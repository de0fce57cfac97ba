#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <utility>

#include "pluginsdk/Backend.h"
#include "pluginsdk/Operations.h"

namespace pluginsdk {

// A backend that passes each call on to another backend, its target. The one place where
// forwarding is written: a backend that sits between the plug-in and the host and adds
// something of its own derives from it and overrides only the calls it changes.
//
// With no target, a call answers as an operation on an empty handle would: nothing is done,
// and the answer is empty or zero (an empty ref, false, "", {0, 0, 0}). A handler passed to a
// call with no target is dropped.
class ForwardingBackend : public Backend {
 public:
  void retain(ObjectRef ref) override {
    forward("retain", [&](Backend& b) { b.retain(ref); });
  }
  void release(ObjectRef ref) override {
    forward("release", [&](Backend& b) { b.release(ref); });
  }
  void emptyReceiver(HandleKind kind, std::string_view operation) override {
    forward(operation, [&](Backend& b) { b.emptyReceiver(kind, operation); });
  }

  void log(const std::string& text) override {
    forward(op::CVarManagerWrapper::log.name, [&](Backend& b) { b.log(text); });
  }
  ObjectRef registerCvar(const CVarDefinition& definition) override {
    return forward(op::CVarManagerWrapper::registerCvar.name, ObjectRef{},
                   [&](Backend& b) { return b.registerCvar(definition); });
  }
  void registerNotifier(const std::string& name, NotifierHandler handler,
                        const std::string& description, unsigned char permissions) override {
    forward(op::CVarManagerWrapper::registerNotifier.name, [&](Backend& b) {
      b.registerNotifier(name, std::move(handler), description, permissions);
    });
  }
  void setBind(const std::string& key, const std::string& command) override {
    forward(op::CVarManagerWrapper::setBind.name, [&](Backend& b) { b.setBind(key, command); });
  }
  void removeBind(const std::string& key) override {
    forward(op::CVarManagerWrapper::removeBind.name, [&](Backend& b) { b.removeBind(key); });
  }
  ObjectRef getCvar(const std::string& name) override {
    return forward(op::CVarManagerWrapper::getCvar.name, ObjectRef{},
                   [&](Backend& b) { return b.getCvar(name); });
  }
  void executeCommand(const std::string& line, bool log) override {
    forward(op::CVarManagerWrapper::executeCommand.name,
            [&](Backend& b) { b.executeCommand(line, log); });
  }

  void addOnValueChanged(ObjectRef cvar, CVarChangedHandler handler) override {
    forward(op::CVarWrapper::addOnValueChanged.name,
            [&](Backend& b) { b.addOnValueChanged(cvar, std::move(handler)); });
  }
  bool getBoolValue(ObjectRef cvar) override {
    return forward(op::CVarWrapper::getBoolValue.name, false,
                   [&](Backend& b) { return b.getBoolValue(cvar); });
  }
  std::string getStringValue(ObjectRef cvar) override {
    return forward(op::CVarWrapper::getStringValue.name, std::string(),
                   [&](Backend& b) { return b.getStringValue(cvar); });
  }
  void setValue(ObjectRef cvar, int value) override {
    forward(op::CVarWrapper::setValue.name, [&](Backend& b) { b.setValue(cvar, value); });
  }
  void setValue(ObjectRef cvar, const std::string& value) override {
    forward(op::CVarWrapper::setValue.name, [&](Backend& b) { b.setValue(cvar, value); });
  }

  bool isInFreeplay() override {
    return forward(op::GameWrapper::IsInFreeplay.name, false,
                   [](Backend& b) { return b.isInFreeplay(); });
  }
  bool isInCustomTraining() override {
    return forward(op::GameWrapper::IsInCustomTraining.name, false,
                   [](Backend& b) { return b.isInCustomTraining(); });
  }
  ObjectRef getGameEventAsServer() override {
    return forward(op::GameWrapper::GetGameEventAsServer.name, ObjectRef{},
                   [](Backend& b) { return b.getGameEventAsServer(); });
  }

  ObjectRef getCars(ObjectRef server) override {
    return forward(op::GameEventWrapper::GetCars.name, ObjectRef{},
                   [&](Backend& b) { return b.getCars(server); });
  }
  ObjectRef getGameBalls(ObjectRef server) override {
    return forward(op::ServerWrapper::GetGameBalls.name, ObjectRef{},
                   [&](Backend& b) { return b.getGameBalls(server); });
  }
  ObjectRef getGoals(ObjectRef server) override {
    return forward(op::ServerWrapper::GetGoals.name, ObjectRef{},
                   [&](Backend& b) { return b.getGoals(server); });
  }
  ObjectRef getBall(ObjectRef server) override {
    return forward(op::ServerWrapper::GetBall.name, ObjectRef{},
                   [&](Backend& b) { return b.getBall(server); });
  }
  Vector getGoalLocation(ObjectRef server, int index) override {
    return forward(op::ServerWrapper::GetGoalLocation.name, Vector{},
                   [&](Backend& b) { return b.getGoalLocation(server, index); });
  }
  Vector generateShot(ObjectRef server, Vector from, Vector to, float speed) override {
    return forward(op::ServerWrapper::GenerateShot.name, Vector{},
                   [&](Backend& b) { return b.generateShot(server, from, to, speed); });
  }

  ObjectRef arrayGet(ObjectRef list, int index) override {
    return forward(op::ArrayWrapper::Get.name, ObjectRef{},
                   [&](Backend& b) { return b.arrayGet(list, index); });
  }

  Vector getLocation(ObjectRef object) override {
    return forward(getLocationOn(object.kind).name, Vector{},
                   [&](Backend& b) { return b.getLocation(object); });
  }
  void setLocation(ObjectRef actor, Vector location) override {
    forward(op::ActorWrapper::SetLocation.name,
            [&](Backend& b) { b.setLocation(actor, location); });
  }
  void setVelocity(ObjectRef actor, Vector velocity) override {
    forward(op::ActorWrapper::SetVelocity.name,
            [&](Backend& b) { b.setVelocity(actor, velocity); });
  }
  // A question between backends, on the host's thread, not a call of the plug-in's: no hook.
  bool isGone(ObjectRef ref) override {
    Backend* to = target();
    return to != nullptr && to->isGone(ref);
  }

 protected:
  // One forwarded call, as the hook around it sees it. Does not own the call; valid only
  // during the hook.
  class Call {
   public:
    template <class Run>
    Call(std::string_view name, Run& run)
        : name_(name), run_(&run), invoke_([](void* r) { (*static_cast<Run*>(r))(); }) {}
    // The operation as the plug-in wrote it, "Class::method" as a trace names it
    // ("CVarManagerWrapper::log"); "retain" and "release" for a handle's copy and destruction.
    std::string_view name() const { return name_; }
    // Makes the call to the target (and stores its answer for the caller).
    void operator()() const { invoke_(run_); }

   private:
    std::string_view name_;
    void* run_;
    void (*invoke_)(void*);
  };

  // Forwards to `target` (none while null). `hooked`: every call with a target runs inside
  // aroundCall; without it calls go straight on, at the cost of one pointer test.
  explicit ForwardingBackend(Backend* target, bool hooked = false)
      : target_(target), hooked_(hooked) {}

  // The backend calls go to from now on; null answers them as empty. The target is read
  // atomically (a plain load on common machines), so that a call on another thread that the
  // hook refuses never races the thread that sets it.
  void setTarget(Backend* target) { target_.store(target, std::memory_order_relaxed); }
  Backend* target() const { return target_.load(std::memory_order_relaxed); }
  // Runs each call that has a target, in a backend made `hooked`. An override does its work
  // around it and runs `call` once; one that refuses the call does not run it, and the caller
  // receives the empty answer.
  virtual void aroundCall(const Call& call) { call(); }

 private:
  template <class Result, class Send>
  Result forward(std::string_view name, Result empty, Send&& send) {
    Backend* to = target();
    if (to == nullptr) return empty;
    if (!hooked_) return send(*to);
    Result result = std::move(empty);
    auto run = [&] { result = send(*to); };
    aroundCall(Call(name, run));
    return result;
  }
  template <class Send>
  void forward(std::string_view name, Send&& send) {
    Backend* to = target();
    if (to == nullptr) return;
    if (!hooked_) {
      send(*to);
      return;
    }
    auto run = [&] { send(*to); };
    aroundCall(Call(name, run));
  }

  std::atomic<Backend*> target_;
  bool hooked_;
};

}  // namespace pluginsdk
