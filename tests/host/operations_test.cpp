// The one table of SDK operation names: a wrapper call is named by its own entry alike in a
// trace, in a forwarding backend's hook and where it meets an empty handle.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "FakeHost.h"
#include "pluginsdk/ForwardingBackend.h"
#include "pluginsdk/Operations.h"
#include "pluginsdk/TracingBackend.h"

namespace {

using pluginsdk::Operation;
namespace op = pluginsdk::op;

constexpr bool namesAreWhole() {
  for (const Operation& a : pluginsdk::kOperations) {
    if (!a.name.starts_with(a.className) || a.method().empty()) return false;
    if (a.name.substr(a.className.size(), 2) != "::") return false;
    int same = 0;
    for (const Operation& b : pluginsdk::kOperations) same += a.name == b.name ? 1 : 0;
    if (same != 1) return false;
  }
  return true;
}
static_assert(namesAreWhole(), "each operation is named once, as Class::method");

// The plug-in's wrappers on a tracer, on a hooked forwarder that keeps the names its hook sees,
// on the fake host.
class Probe : public pluginsdk::ForwardingBackend {
 public:
  Probe() : ForwardingBackend(&fake, true) {}

  testhost::FakeBackend fake;
  std::vector<std::string> lines;
  std::vector<std::string> hooked;
  pluginsdk::TracingBackend tracer{*this, [this](std::string_view l) { lines.emplace_back(l); }};
  CVarManagerWrapper console{tracer};
  GameWrapper game{tracer};

  // Forgets what the setup of a case made, so that only the call under test is seen.
  void begin() {
    lines.clear();
    hooked.clear();
  }

 private:
  void aroundCall(const Call& call) override {
    if (call.name() != "retain" && call.name() != "release") hooked.emplace_back(call.name());
    call();
  }
};

struct Case {
  const Operation& operation;
  // Makes the call on a live receiver.
  std::function<void(Probe&)> live;
  // Makes it on an empty receiver the host handed out; none for calls that need no receiver.
  std::function<void(Probe&)> empty;
};

// Makes a receiver with `make`, then forgets that setup and makes the call on it.
template <class Make, class Call>
std::function<void(Probe&)> after(Make make, Call call) {
  return [make, call](Probe& p) {
    auto receiver = make(p);
    p.begin();
    call(receiver);
  };
}

// A call on a handle, made on a live one and on an empty one the host handed out.
template <class Live, class Empty, class Call>
Case onHandle(const Operation& operation, Live live, Empty empty, Call call) {
  return {operation, after(live, call), after(empty, call)};
}

// A call on the console or the game, which are never empty.
Case onHost(const Operation& operation, void (*call)(Probe&)) {
  return {operation,
          [call](Probe& p) {
            p.begin();
            call(p);
          },
          {}};
}

CVarWrapper variable(Probe& p) {
  return p.console.registerCvar("v", "1", "", false, false, 0, false, 0, false);
}
CVarWrapper missing(Probe& p) { return p.console.getCvar("nope"); }
ServerWrapper server(Probe& p) { return p.game.GetGameEventAsServer(); }
ServerWrapper noServer(Probe& p) {
  p.fake.hasServer = false;
  return server(p);
}
BallWrapper ball(Probe& p) { return server(p).GetBall(); }
BallWrapper noBall(Probe& p) {
  p.fake.getBallAnswersEmpty = true;
  return ball(p);
}
ArrayWrapper<GoalWrapper> goals(Probe& p) { return server(p).GetGoals(); }
GoalWrapper goal(Probe& p) { return goals(p).Get(0); }
GoalWrapper noGoal(Probe& p) { return goals(p).Get(7); }

std::vector<Case> cases() {
  using Cvar = CVarWrapper;
  using Server = ServerWrapper;
  return {
      onHost(op::CVarManagerWrapper::log, [](Probe& p) { p.console.log("x"); }),
      onHost(op::CVarManagerWrapper::registerCvar, [](Probe& p) { variable(p); }),
      onHost(op::CVarManagerWrapper::registerNotifier,
             [](Probe& p) { p.console.registerNotifier("n", {}, "", 0); }),
      onHost(op::CVarManagerWrapper::setBind, [](Probe& p) { p.console.setBind("F1", "n"); }),
      onHost(op::CVarManagerWrapper::removeBind, [](Probe& p) { p.console.removeBind("F1"); }),
      onHost(op::CVarManagerWrapper::getCvar, [](Probe& p) { missing(p); }),
      onHost(op::CVarManagerWrapper::executeCommand,
             [](Probe& p) { p.console.executeCommand("n", false); }),
      onHandle(op::CVarWrapper::addOnValueChanged, variable, missing,
               [](Cvar& v) { v.addOnValueChanged({}); }),
      onHandle(op::CVarWrapper::getBoolValue, variable, missing, [](Cvar& v) { v.getBoolValue(); }),
      onHandle(op::CVarWrapper::getStringValue, variable, missing,
               [](Cvar& v) { v.getStringValue(); }),
      onHandle(op::CVarWrapper::setValue, variable, missing, [](Cvar& v) { v.setValue(2); }),
      onHandle(op::CVarWrapper::setValue, variable, missing, [](Cvar& v) { v.setValue("2"); }),
      onHost(op::GameWrapper::IsInFreeplay, [](Probe& p) { p.game.IsInFreeplay(); }),
      onHost(op::GameWrapper::IsInCustomTraining, [](Probe& p) { p.game.IsInCustomTraining(); }),
      onHost(op::GameWrapper::GetGameEventAsServer, [](Probe& p) { server(p); }),
      onHandle(op::GameEventWrapper::GetCars, server, noServer, [](Server& s) { s.GetCars(); }),
      onHandle(op::ServerWrapper::GetGameBalls, server, noServer,
               [](Server& s) { s.GetGameBalls(); }),
      onHandle(op::ServerWrapper::GetGoals, server, noServer, [](Server& s) { s.GetGoals(); }),
      onHandle(op::ServerWrapper::GetBall, server, noServer, [](Server& s) { s.GetBall(); }),
      onHandle(op::ServerWrapper::GetGoalLocation, server, noServer,
               [](Server& s) { s.GetGoalLocation(1); }),
      onHandle(op::ServerWrapper::GenerateShot, server, noServer,
               [](Server& s) { s.GenerateShot({}, {}, 1.0f); }),
      // A list the host hands out is never empty.
      {op::ArrayWrapper::Get, after(goals, [](ArrayWrapper<GoalWrapper>& g) { g.Get(0); }), {}},
      onHandle(op::ActorWrapper::GetLocation, ball, noBall,
               [](BallWrapper& b) { b.GetLocation(); }),
      onHandle(op::GoalWrapper::GetLocation, goal, noGoal, [](GoalWrapper& g) { g.GetLocation(); }),
      onHandle(op::ActorWrapper::SetLocation, ball, noBall,
               [](BallWrapper& b) { b.SetLocation({}); }),
      onHandle(op::ActorWrapper::SetVelocity, ball, noBall,
               [](BallWrapper& b) { b.SetVelocity({}); }),
  };
}

// The call's first trace line names it and its hook saw that name first.
void expectNamed(const Probe& p, const Operation& operation, const char* receiver) {
  const std::string name(operation.name);
  ASSERT_FALSE(p.lines.empty()) << name << " on " << receiver << " receiver wrote no trace";
  EXPECT_TRUE(p.lines.front().starts_with(name + "("))
      << name << " on " << receiver << " receiver was traced as " << p.lines.front();
  ASSERT_FALSE(p.hooked.empty()) << name << " on " << receiver
                                 << " receiver never reached the hook";
  EXPECT_EQ(p.hooked.front(), name) << "the hook saw another name, on " << receiver << " receiver";
}

TEST(Operations, EachCallIsNamedByItsOwnEntryInTheTraceTheHookAndOnAnEmptyHandle) {
  std::set<std::string_view> covered;
  for (const Case& c : cases()) {
    covered.insert(c.operation.name);
    Probe live;
    c.live(live);
    expectNamed(live, c.operation, "a live");
    if (!c.empty) continue;
    Probe empty;
    c.empty(empty);
    expectNamed(empty, c.operation, "an empty");
  }
  for (const Operation& operation : pluginsdk::kOperations)
    EXPECT_EQ(covered.count(operation.name), 1u) << operation.name << " has no case here";
}

}  // namespace
