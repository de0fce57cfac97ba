// Handle semantics of pluginsdk: references the host sees, and empty handles that do nothing.
#include <gtest/gtest.h>

#include "Assertions.h"
#include "FakeHost.h"

namespace {

using testhost::Calls;

TEST(Handles, CopiesAndMovesTellTheHostAboutEachReference) {
  testhost::RecordingHost host;
  host.fake.variables["v"].value = "1";
  {
    CVarWrapper a = host.console->getCvar("v");
    CVarWrapper b = a;             // retain
    CVarWrapper c = std::move(a);  // no count changes; `a` is empty now
    EXPECT_FALSE(a);
    EXPECT_TRUE(c);
    b = c;  // retain the new, release the old: same object, count 3 then 2
    CVarWrapper d;
    d = std::move(b);  // d takes b's reference
    EXPECT_FALSE(b);
  }
  EXPECT_EQ(host.take(), (Calls{
                             R"(CVarManagerWrapper::getCvar("v") -> CVarWrapper#1)",
                             "retain CVarWrapper#1",
                             "retain CVarWrapper#1",
                             "release CVarWrapper#1",
                             "release CVarWrapper#1",
                             "release CVarWrapper#1",
                         }));
  EXPECT_TRUE(testhost::noHandleHeld(host.fake));
}

TEST(Handles, EmptyHandlesDoNothingAndAnswerZero) {
  testhost::RecordingHost host;
  host.fake.hasServer = false;

  CVarWrapper missing = host.console->getCvar("nope");
  EXPECT_FALSE(missing);
  EXPECT_FALSE(missing.getBoolValue());
  EXPECT_EQ(missing.getStringValue(), "");
  missing.setValue(1);
  missing.setValue(std::string("F9"));
  missing.addOnValueChanged([](std::string, CVarWrapper) { FAIL(); });

  ServerWrapper server = host.game->GetGameEventAsServer();
  EXPECT_FALSE(server);
  EXPECT_FALSE(server.GetCars());
  EXPECT_FALSE(server.GetGameBalls().Get(0));
  EXPECT_FALSE(server.GetBall());
  EXPECT_EQ(server.GetGoalLocation(1), Vector{});
  EXPECT_EQ(server.GenerateShot({1, 2, 3}, {4, 5, 6}, 10.0f), Vector{});
  server.SetLocation({1, 2, 3});

  // A handle made by default has no host at all; it is just as safe.
  BallWrapper ball;
  EXPECT_EQ(ball.GetLocation(), Vector{});
  ball.SetVelocity({1, 2, 3});
  EXPECT_FALSE(ArrayWrapper<GoalWrapper>().Get(1));

  // Calls on the host's empty handles show in a trace; nothing reaches the game or console.
  EXPECT_EQ(host.take(), (Calls{
                             R"(CVarManagerWrapper::getCvar("nope") -> CVarWrapper(empty))",
                             "CVarWrapper::getBoolValue() on CVarWrapper(empty): ignored",
                             "CVarWrapper::getStringValue() on CVarWrapper(empty): ignored",
                             "CVarWrapper::setValue() on CVarWrapper(empty): ignored",
                             "CVarWrapper::setValue() on CVarWrapper(empty): ignored",
                             "CVarWrapper::addOnValueChanged() on CVarWrapper(empty): ignored",
                             "GameWrapper::GetGameEventAsServer() -> ServerWrapper(empty)",
                             "GameEventWrapper::GetCars() on ServerWrapper(empty): ignored",
                             "ServerWrapper::GetGameBalls() on ServerWrapper(empty): ignored",
                             "ServerWrapper::GetBall() on ServerWrapper(empty): ignored",
                             "ServerWrapper::GetGoalLocation() on ServerWrapper(empty): ignored",
                             "ServerWrapper::GenerateShot() on ServerWrapper(empty): ignored",
                             "ActorWrapper::SetLocation() on ServerWrapper(empty): ignored",
                         }));
  EXPECT_TRUE(host.fake.variables.empty());
  EXPECT_TRUE(testhost::noHandleHeld(host.fake));
}

TEST(Handles, ListIndexOutOfRangeGivesAnEmptyHandle) {
  testhost::RecordingHost host;
  host.fake.goalCount = 2;
  ServerWrapper server = host.game->GetGameEventAsServer();
  ArrayWrapper<GoalWrapper> goals = server.GetGoals();
  EXPECT_TRUE(goals.Get(1));
  EXPECT_FALSE(goals.Get(2));
  EXPECT_FALSE(goals.Get(-1));
  EXPECT_EQ(goals.Get(7).GetLocation(), Vector{});
}

// A backend that answers with the wrong kind of object must not produce a usable handle.
TEST(Handles, ARefOfTheWrongKindIsGivenBack) {
  struct Confused : testhost::FakeBackend {
    pluginsdk::ObjectRef getBall(pluginsdk::ObjectRef server) override {
      pluginsdk::ObjectRef ref = getGoals(server);  // a list, not a ball
      return ref;
    }
  } backend;
  GameWrapper game(backend);
  ServerWrapper server = game.GetGameEventAsServer();
  EXPECT_FALSE(server.GetBall());
  server = ServerWrapper();
  EXPECT_TRUE(testhost::noHandleHeld(backend));
}

}  // namespace
