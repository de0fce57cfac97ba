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
// Who calls: the SDK's wrappers (inline in their headers, compiled into the plug-in), while the
// plug-in's code runs: in onLoad or onUnload, in one of its commands or change callbacks, or
// while it draws. Nothing else of a host calls these.
//
// What a call may run in turn: only executeCommand and the two setValue run code of the
// plug-in before they return (its commands, binds' lines and change callbacks), which may call
// this backend again; a backend must expect that re-entry. Every other operation answers
// without running plug-in code. A handler a call hands over (a command's, a change callback)
// is the backend's to keep and to call later, from the host's own line runner, until the
// command or variable is removed, at the plug-in's unload at the latest.
//
// Handles: every ObjectRef a backend returns with a non-zero id carries one reference, which
// the wrapper handle built from it adopts; retain and release count copies and destructions.
// An empty ref (id 0) carries none. A backend never sees an empty receiver: operations on
// empty handles stop in the wrapper, which reports them through emptyReceiver instead.
class PLUGINSDK_API Backend {
 public:
  virtual ~Backend();

  // A handle of `ref` was copied, or destroyed; inline in the plug-in's code (Handle.h). Runs
  // no plug-in code.
  virtual void retain(ObjectRef ref) = 0;
  virtual void release(ObjectRef ref) = 0;
  // An operation (its name from Operations.h) was called on an empty handle of `kind` and did
  // nothing. For traces; default ignores it.
  virtual void emptyReceiver(HandleKind kind, std::string_view operation);

  // Console (CVarManagerWrapper).
  // Writes one line of the plug-in's to the console.
  virtual void log(const std::string& text) = 0;
  // Registers a variable, or answers the one of that name; an empty ref for a refused name.
  virtual ObjectRef registerCvar(const CVarDefinition& definition) = 0;
  // Registers a command whose `handler` runs with the words after its name. `permissions` are
  // the plug-in's word on who may run it: a backend may ignore them, and this SDK's hosts do
  // (they store nothing of them, and every command may run).
  virtual void registerNotifier(const std::string& name, NotifierHandler handler,
                                const std::string& description, unsigned char permissions) = 0;
  // Binds a key name (data only, never run) to a console line, or removes its bind.
  virtual void setBind(const std::string& key, const std::string& command) = 0;
  virtual void removeBind(const std::string& key) = 0;
  // The variable of that name; an empty ref when there is none.
  virtual ObjectRef getCvar(const std::string& name) = 0;
  // Runs `line` as if typed, echoing it first when `log` is set. Runs plug-in code: the line
  // may run the plug-in's commands and change the variables it watches.
  virtual void executeCommand(const std::string& line, bool log) = 0;

  // Variables (CVarWrapper). The handler is called after each change of the value, with a
  // handle this backend made for the variable.
  virtual void addOnValueChanged(ObjectRef cvar, CVarChangedHandler handler) = 0;
  virtual bool getBoolValue(ObjectRef cvar) = 0;
  virtual std::string getStringValue(ObjectRef cvar) = 0;
  // Sets the value. Runs plug-in code: the variable's change callbacks, before it returns.
  virtual void setValue(ObjectRef cvar, int value) = 0;
  virtual void setValue(ObjectRef cvar, const std::string& value) = 0;

  // Game (GameWrapper).
  virtual bool isInFreeplay() = 0;
  virtual bool isInCustomTraining() = 0;
  // The game being played as a server; an empty ref when there is none.
  virtual ObjectRef getGameEventAsServer() = 0;

  // Server (ServerWrapper and GameEventWrapper). A list holds what the server held at the call.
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

  // True when the object `ref` (a non-empty handle's) referred to is no longer there: an actor
  // the game removed since it was handed out. A backend that reports calls asks it before one on
  // an actor and reports a call on such a handle as one on an empty handle (emptyReceiver); the
  // host ignores the call. Asked on the host's thread only, by the backends behind the one the
  // handles point at; runs no plug-in code. Default: never.
  virtual bool isGone(ObjectRef ref);
};

}  // namespace pluginsdk
