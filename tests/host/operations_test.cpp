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

CVarWrapper variable(Probe& p) {
  return p.console.registerCvar("v", "1", "", false, false, 0, false, 0, false);
}
CVarWrapper missing(Probe& p) { return p.console.getCvar("nope"); }
ServerWrapper server(Probe& p) { return p.game.GetGameEventAsServer(); }
ServerWrapper noServer(Probe& p) {
  p.fake.hasServer = false;
  return server(p);
}
BallWrapper noBall(Probe& p) {
  p.fake.getBallAnswersEmpty = true;
  return server(p).GetBall();
}

std::vector<Case> cases() {
  auto none = std::function<void(Probe&)>();
  return {
      {op::CVarManagerWrapper::log,
       [](Probe& p) {
         p.begin();
         p.console.log("x");
       },
       none},
      {op::CVarManagerWrapper::registerCvar,
       [](Probe& p) {
         p.begin();
         variable(p);
       },
       none},
      {op::CVarManagerWrapper::registerNotifier,
       [](Probe& p) {
         p.begin();
         p.console.registerNotifier("n", {}, "", 0);
       },
       none},
      {op::CVarManagerWrapper::setBind,
       [](Probe& p) {
         p.begin();
         p.console.setBind("F1", "n");
       },
       none},
      {op::CVarManagerWrapper::removeBind,
       [](Probe& p) {
         p.begin();
         p.console.removeBind("F1");
       },
       none},
      {op::CVarManagerWrapper::getCvar,
       [](Probe& p) {
         p.begin();
         missing(p);
       },
       none},
      {op::CVarManagerWrapper::executeCommand,
       [](Probe& p) {
         p.begin();
         p.console.executeCommand("n", false);
       },
       none},
      {op::CVarWrapper::addOnValueChanged,
       [](Probe& p) {
         CVarWrapper v = variable(p);
         p.begin();
         v.addOnValueChanged({});
       },
       [](Probe& p) {
         CVarWrapper v = missing(p);
         p.begin();
         v.addOnValueChanged({});
       }},
      {op::CVarWrapper::getBoolValue,
       [](Probe& p) {
         CVarWrapper v = variable(p);
         p.begin();
         v.getBoolValue();
       },
       [](Probe& p) {
         CVarWrapper v = missing(p);
         p.begin();
         v.getBoolValue();
       }},
      {op::CVarWrapper::getStringValue,
       [](Probe& p) {
         CVarWrapper v = variable(p);
         p.begin();
         v.getStringValue();
       },
       [](Probe& p) {
         CVarWrapper v = missing(p);
         p.begin();
         v.getStringValue();
       }},
      {op::CVarWrapper::setValue,
       [](Probe& p) {
         CVarWrapper v = variable(p);
         p.begin();
         v.setValue(2);
       },
       [](Probe& p) {
         CVarWrapper v = missing(p);
         p.begin();
         v.setValue("2");
       }},
      {op::GameWrapper::IsInFreeplay,
       [](Probe& p) {
         p.begin();
         p.game.IsInFreeplay();
       },
       none},
      {op::GameWrapper::IsInCustomTraining,
       [](Probe& p) {
         p.begin();
         p.game.IsInCustomTraining();
       },
       none},
      {op::GameWrapper::GetGameEventAsServer,
       [](Probe& p) {
         p.begin();
         server(p);
       },
       none},
      {op::GameEventWrapper::GetCars,
       [](Probe& p) {
         ServerWrapper s = server(p);
         p.begin();
         s.GetCars();
       },
       [](Probe& p) {
         ServerWrapper s = noServer(p);
         p.begin();
         s.GetCars();
       }},
      {op::ServerWrapper::GetGameBalls,
       [](Probe& p) {
         ServerWrapper s = server(p);
         p.begin();
         s.GetGameBalls();
       },
       [](Probe& p) {
         ServerWrapper s = noServer(p);
         p.begin();
         s.GetGameBalls();
       }},
      {op::ServerWrapper::GetGoals,
       [](Probe& p) {
         ServerWrapper s = server(p);
         p.begin();
         s.GetGoals();
       },
       [](Probe& p) {
         ServerWrapper s = noServer(p);
         p.begin();
         s.GetGoals();
       }},
      {op::ServerWrapper::GetBall,
       [](Probe& p) {
         ServerWrapper s = server(p);
         p.begin();
         s.GetBall();
       },
       [](Probe& p) {
         ServerWrapper s = noServer(p);
         p.begin();
         s.GetBall();
       }},
      {op::ServerWrapper::GetGoalLocation,
       [](Probe& p) {
         ServerWrapper s = server(p);
         p.begin();
         s.GetGoalLocation(1);
       },
       [](Probe& p) {
         ServerWrapper s = noServer(p);
         p.begin();
         s.GetGoalLocation(1);
       }},
      {op::ServerWrapper::GenerateShot,
       [](Probe& p) {
         ServerWrapper s = server(p);
         p.begin();
         s.GenerateShot({}, {}, 1.0f);
       },
       [](Probe& p) {
         ServerWrapper s = noServer(p);
         p.begin();
         s.GenerateShot({}, {}, 1.0f);
       }},
      {op::ArrayWrapper::Get,
       [](Probe& p) {
         ArrayWrapper<GoalWrapper> goals = server(p).GetGoals();
         p.begin();
         goals.Get(0);
       },
       none},
      {op::ActorWrapper::GetLocation,
       [](Probe& p) {
         BallWrapper b = server(p).GetBall();
         p.begin();
         b.GetLocation();
       },
       [](Probe& p) {
         BallWrapper b = noBall(p);
         p.begin();
         b.GetLocation();
       }},
      {op::GoalWrapper::GetLocation,
       [](Probe& p) {
         GoalWrapper g = server(p).GetGoals().Get(0);
         p.begin();
         g.GetLocation();
       },
       [](Probe& p) {
         GoalWrapper g = server(p).GetGoals().Get(7);
         p.begin();
         g.GetLocation();
       }},
      {op::ActorWrapper::SetLocation,
       [](Probe& p) {
         BallWrapper b = server(p).GetBall();
         p.begin();
         b.SetLocation({});
       },
       [](Probe& p) {
         BallWrapper b = noBall(p);
         p.begin();
         b.SetLocation({});
       }},
      {op::ActorWrapper::SetVelocity,
       [](Probe& p) {
         BallWrapper b = server(p).GetBall();
         p.begin();
         b.SetVelocity({});
       },
       [](Probe& p) {
         BallWrapper b = noBall(p);
         p.begin();
         b.SetVelocity({});
       }},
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
