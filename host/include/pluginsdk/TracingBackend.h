#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "pluginsdk/Backend.h"
#include "pluginsdk/Operations.h"

namespace pluginsdk {

// A backend that writes one line per call it receives and forwards the call to another
// backend. Lines read `Class::method(args)` with ` -> result` where there is one: strings in
// double quotes, floats as the shortest text that reads back the same (a whole number keeps
// ".0"), a Vector as `{x, y, z}`, a handle as its class name, with "(empty)" when it is empty.
//
// Put it between a plug-in and the real backend to see every host call the plug-in makes, in
// order. Change callbacks registered through it receive handles bound to it, so calls made
// from inside a callback are traced too.
class PLUGINSDK_API TracingBackend : public Backend {
 public:
  struct Options {
    // Name each handle by its id as well (`CarWrapper#4`, `ActorWrapper#4::GetLocation()`).
    bool ids = false;
    // Write a line `release CarWrapper#4` when a handle is destroyed, `retain ...` when copied.
    bool references = false;
  };

  TracingBackend(Backend& inner, std::function<void(std::string_view)> sink, Options options);
  TracingBackend(Backend& inner, std::function<void(std::string_view)> sink);

  Backend& inner() const noexcept { return inner_; }

  void retain(ObjectRef ref) override;
  void release(ObjectRef ref) override;
  void emptyReceiver(HandleKind kind, std::string_view operation) override;

  void log(const std::string& text) override;
  ObjectRef registerCvar(const CVarDefinition& definition) override;
  void registerNotifier(const std::string& name, NotifierHandler handler,
                        const std::string& description, unsigned char permissions) override;
  void setBind(const std::string& key, const std::string& command) override;
  void removeBind(const std::string& key) override;
  ObjectRef getCvar(const std::string& name) override;
  void executeCommand(const std::string& line, bool log) override;

  void addOnValueChanged(ObjectRef cvar, CVarChangedHandler handler) override;
  bool getBoolValue(ObjectRef cvar) override;
  std::string getStringValue(ObjectRef cvar) override;
  void setValue(ObjectRef cvar, int value) override;
  void setValue(ObjectRef cvar, const std::string& value) override;

  bool isInFreeplay() override;
  bool isInCustomTraining() override;
  ObjectRef getGameEventAsServer() override;

  ObjectRef getCars(ObjectRef server) override;
  ObjectRef getGameBalls(ObjectRef server) override;
  ObjectRef getGoals(ObjectRef server) override;
  ObjectRef getBall(ObjectRef server) override;
  Vector getGoalLocation(ObjectRef server, int index) override;
  Vector generateShot(ObjectRef server, Vector from, Vector to, float speed) override;

  ObjectRef arrayGet(ObjectRef list, int index) override;

  Vector getLocation(ObjectRef object) override;
  void setLocation(ObjectRef actor, Vector location) override;
  void setVelocity(ObjectRef actor, Vector velocity) override;
  bool isGone(ObjectRef ref) override { return inner_.isGone(ref); }

 private:
  std::string handle(ObjectRef ref) const;
  // The operation called on `ref`, as a trace line starts: "CVarWrapper#3::setValue" with ids,
  // its name alone without.
  std::string called(const Operation& operation, ObjectRef ref) const;
  void emit(std::string line) const;
  // True, after tracing `operation` as a call on an empty handle, when `ref`'s actor is gone.
  bool reportedGone(ObjectRef ref, const Operation& operation);

  Backend& inner_;
  std::function<void(std::string_view)> sink_;
  Options options_;
};

}  // namespace pluginsdk
