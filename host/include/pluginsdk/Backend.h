#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pluginsdk/ObjectRef.h"
#include "pluginsdk/Vector.h"
#include "pluginsdk/api.h"

// The handle a change callback receives (CVarWrapper.h). Handles include this header, so it
// names their classes without including them.
class CVarWrapper;

namespace pluginsdk {

using NotifierHandler = std::function<void(std::vector<std::string>)>;
using CVarChangedHandler = std::function<void(std::string, CVarWrapper)>;

// The arguments of CVarManagerWrapper::registerCvar, in call order.
struct CVarDefinition {
  std::string name;
  std::string defaultValue;
  std::string description;
  bool searchable = false;
  bool hasMin = false;
  float min = 0.0f;
  bool hasMax = false;
  float max = 0.0f;
  bool saveToConfig = false;
};

// The host program's side of the SDK. Every wrapper operation the plug-in calls is forwarded
// to exactly one of these, on the thread of the call, one call at a time.
//
// Handles: every ObjectRef a backend returns with a non-zero id carries one reference, which
// the wrapper handle built from it adopts; retain and release count copies and destructions.
// An empty ref (id 0) carries none. A backend never sees an empty receiver: operations on
// empty handles stop in the wrapper, which reports them through emptyReceiver instead.
class PLUGINSDK_API Backend {
 public:
  virtual ~Backend();

  virtual void retain(ObjectRef ref) = 0;
  virtual void release(ObjectRef ref) = 0;
  // An operation was called on an empty handle and did nothing. For traces; default ignores it.
  virtual void emptyReceiver(HandleKind kind, std::string_view operation);

  // Console (CVarManagerWrapper).
  virtual void log(const std::string& text) = 0;
  virtual ObjectRef registerCvar(const CVarDefinition& definition) = 0;
  virtual void registerNotifier(const std::string& name, NotifierHandler handler,
                                const std::string& description, unsigned char permissions) = 0;
  virtual void setBind(const std::string& key, const std::string& command) = 0;
  virtual void removeBind(const std::string& key) = 0;
  virtual ObjectRef getCvar(const std::string& name) = 0;
  virtual void executeCommand(const std::string& line, bool log) = 0;

  // Variables (CVarWrapper). The handler is called after each change of the value, with a
  // handle this backend made for the variable.
  virtual void addOnValueChanged(ObjectRef cvar, CVarChangedHandler handler) = 0;
  virtual bool getBoolValue(ObjectRef cvar) = 0;
  virtual std::string getStringValue(ObjectRef cvar) = 0;
  virtual void setValue(ObjectRef cvar, int value) = 0;
  virtual void setValue(ObjectRef cvar, const std::string& value) = 0;

  // Game (GameWrapper).
  virtual bool isInFreeplay() = 0;
  virtual bool isInCustomTraining() = 0;
  virtual ObjectRef getGameEventAsServer() = 0;

  // Server (ServerWrapper and GameEventWrapper).
  virtual ObjectRef getCars(ObjectRef server) = 0;
  virtual ObjectRef getGameBalls(ObjectRef server) = 0;
  virtual ObjectRef getGoals(ObjectRef server) = 0;
  virtual ObjectRef getBall(ObjectRef server) = 0;
  virtual Vector getGoalLocation(ObjectRef server, int index) = 0;
  virtual Vector generateShot(ObjectRef server, Vector from, Vector to, float speed) = 0;

  // Lists (ArrayWrapper). Any index may arrive; out of range answers an empty ref.
  virtual ObjectRef arrayGet(ObjectRef list, int index) = 0;

  // Actors (ActorWrapper) and goals (GoalWrapper).
  virtual Vector getLocation(ObjectRef object) = 0;
  virtual void setLocation(ObjectRef actor, Vector location) = 0;
  virtual void setVelocity(ObjectRef actor, Vector velocity) = 0;
};

}  // namespace pluginsdk
