#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "pluginsdk/Backend.h"

namespace sim {

// The backend that the handles, console and game objects of one load of the plug-in point at.
// While the plug-in is loaded it forwards every call to the host's backend (or the trace in
// front of it). At unload it is detached: from then on it answers every call as an empty
// handle would (nothing done, empty or zero values) and counts down the references the
// plug-in still holds, so that whatever the plug-in keeps past its unload (a library that stays
// in memory, a handle in a global destroyed at exit) finds it valid.
//
// Lifetime: owned by shared pointers, the simulator's for the load and one inside each console
// or game object it hands the plug-in; once detached with references held, it also owns itself
// until the last of them is released.
class PluginBackend final : public pluginsdk::Backend,
                            public std::enable_shared_from_this<PluginBackend> {
 public:
  // Forwards to `target`, which must outlive the load.
  explicit PluginBackend(pluginsdk::Backend& target) : target_(&target) {}

  // Called by the simulator once the plug-in is unloaded and its library closed: stops
  // forwarding and takes over `references` (handle id -> references still held), which the
  // host's backend no longer counts.
  void detach(std::map<std::uint64_t, int> references);
  bool detached() const { return target_ == nullptr; }

  void retain(pluginsdk::ObjectRef ref) override;
  void release(pluginsdk::ObjectRef ref) override;
  void emptyReceiver(pluginsdk::HandleKind kind, std::string_view operation) override;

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

 private:
  // `call(target)` while attached; `empty` once detached.
  template <class Result, class Call>
  Result forward(Result empty, Call&& call) {
    return target_ != nullptr ? call(*target_) : empty;
  }
  template <class Call>
  void forward(Call&& call) {
    if (target_ != nullptr) call(*target_);
  }

  pluginsdk::Backend* target_;
  std::map<std::uint64_t, int> references_;
  std::shared_ptr<PluginBackend> self_;
};

}  // namespace sim
