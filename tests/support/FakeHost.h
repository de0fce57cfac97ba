#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PluginLibrary.h"
#include "pluginsdk/Backend.h"
#include "pluginsdk/CVarManagerWrapper.h"
#include "pluginsdk/GameWrapper.h"
#include "pluginsdk/TracingBackend.h"

namespace testhost {

// A scripted host backend for tests: a console with variables, commands and binds, and a game
// whose answers a test sets directly. It counts references per object so a test can check that
// every handle the plug-in obtained was released.
class FakeBackend : public pluginsdk::Backend {
 public:
  struct Variable {
    pluginsdk::CVarDefinition definition;
    std::string value;
    std::vector<pluginsdk::CVarChangedHandler> callbacks;
  };

  // The game, as the plug-in will find it.
  bool freeplay = true;
  bool customTraining = false;
  bool hasServer = true;
  bool hasCar = true;
  bool hasGameBall = true;
  bool getBallAnswersEmpty = false;
  int goalCount = 2;
  Vector ballLocation{100.0f, 200.0f, 93.0f};
  Vector goalLocation1{0.0f, 5120.0f, 320.0f};  // GetGoalLocation(1)
  std::vector<Vector> goalEntries{{0.0f, -5200.0f, 300.0f}, {0.0f, 5200.0f, 300.0f}};
  Vector shotAnswer{1.0f, 2.0f, 3.0f};

  // What the plug-in did to the game and console.
  std::vector<std::string> logLines;
  std::vector<std::string> executed;
  std::map<std::string, std::string> binds;
  std::map<std::string, Variable> variables;
  std::map<std::string, pluginsdk::NotifierHandler> notifiers;
  std::optional<Vector> ballVelocity;
  std::optional<Vector> movedBallTo;
  // Called at each log line, before it is stored.
  std::function<void()> onLog;

  // References the plug-in holds right now, over all objects.
  int liveReferences() const;

  // Host-side actions a test drives, as the console would.
  // Runs the command by name with these words; false if no such command.
  bool runCommand(const std::string& name, std::vector<std::string> words = {});
  // Sets a variable's text and calls its change callbacks, as the console does.
  void setVariable(const std::string& name, const std::string& value);

  // Backend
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

 private:
  // Every handle handed out gets a fresh id, so a trace names each handle apart.
  pluginsdk::ObjectRef handOut(pluginsdk::HandleKind kind, std::string what);
  // A list of `kind` asked of `server`, which must be live; `members` names what it holds
  // ("cars", "balls", "goals"), which arrayGet answers from.
  pluginsdk::ObjectRef handOutList(pluginsdk::ObjectRef server, pluginsdk::HandleKind kind,
                                   std::string members);
  const std::string& what(pluginsdk::ObjectRef ref) const;
  void changed(const std::string& name, const std::string& oldValue);

  std::uint64_t nextId_ = 1;
  // Objects with references out, by id: "var:NAME", "ball", "goal:1", ...
  std::map<std::uint64_t, std::string> objects_;
  std::map<std::uint64_t, int> references_;
};

// The recording host: the fake backend behind a tracer that writes every call the plug-in
// makes, with handle ids, and every handle copy and release, into `calls`, in order.
class RecordingHost {
 public:
  RecordingHost();

  FakeBackend fake;
  std::vector<std::string> calls;
  pluginsdk::TracingBackend tracer;
  std::shared_ptr<CVarManagerWrapper> console;
  std::shared_ptr<GameWrapper> game;

  // Takes the host's copy of the library's instance and fills its console and game handles
  // with this host's, as a host does before onLoad (which stays the caller's to call).
  std::shared_ptr<BakkesModPlugin> adopt(const PluginLibrary& library);

  // Returns the calls recorded so far and starts a new record.
  std::vector<std::string> take();
};

}  // namespace testhost
