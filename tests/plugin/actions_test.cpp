// The two console commands, as the host observes them.
#include <gtest/gtest.h>

#include <limits>

#include "Assertions.h"
#include "FakeHost.h"
#include "PluginLibrary.h"

namespace {

using testhost::Calls;

// Loads the plug-in into a recording host for each test. Tests run a command by name and compare
// the trace of host calls it caused, or the state it left in `host.fake`.
class Actions : public ::testing::Test {
 protected:
  void SetUp() override {
    plugin = host.adopt(library);
    plugin->onLoad();
    // Set after onLoad, so each test starts enabled whatever value loading gave the variable.
    host.fake.setVariable("plugin_enabled", "1");
    // Drops the trace of loading, so that the tests see their own command's calls alone. Handle
    // numbers are not reset by this, which is why the first handle in the traces below is #5.
    host.take();
  }
  void TearDown() override {
    // The plug-in goes first and the handles are counted last, so references it holds while loaded
    // do not count as leaks.
    plugin.reset();
    library.deleteMe();
    EXPECT_TRUE(testhost::noHandleHeld(host.fake)) << "every handle is released";
  }

  // Runs the command and returns the calls traced since the last take(). A test that changes the
  // host first must empty the trace itself if that change is recorded.
  Calls scorewarp(std::vector<std::string> words = {}) {
    EXPECT_TRUE(host.fake.runCommand("scorewarp", std::move(words)));
    return host.take();
  }

  // Members are destroyed in reverse order, so the library declared first outlives both the host
  // and the pointer to the plug-in.
  testhost::PluginLibrary library;
  testhost::RecordingHost host;
  std::shared_ptr<BakkesModPlugin> plugin;
};

// Pins the whole sequence, releases included, so reordering host calls in the plug-in or holding a
// handle longer fails here even when the ball ends up in the same place.
TEST_F(Actions, ScorewarpInFreeplayMovesTheBallOntoTheGoal) {
  host.fake.goalLocation1 = {0.0f, -10.5f, 3.0f};
  // Two locations are in play: GetGoalLocation(1) gives the shot's target, {0.0, -10.5, 3.0},
  // while the ball is moved to where the goal at index 1 stands, {0.0, 5200.0, 300.0}. The values
  // differ, so mixing them up shows. The ball moved is #9 from the list of balls, but the shot
  // starts from #10 and the velocity goes to #13, each fetched by its own GetBall() call.
  EXPECT_EQ(scorewarp(), (Calls{
                             "GameWrapper::IsInFreeplay() -> true",
                             "GameWrapper::GetGameEventAsServer() -> ServerWrapper#5",
                             "GameEventWrapper#5::GetCars() -> ArrayWrapper<CarWrapper>#6",
                             "ArrayWrapper#6::Get(0) -> CarWrapper#7",
                             "release ArrayWrapper<CarWrapper>#6",
                             "ServerWrapper#5::GetGameBalls() -> ArrayWrapper<BallWrapper>#8",
                             "ArrayWrapper#8::Get(0) -> BallWrapper#9",
                             "release ArrayWrapper<BallWrapper>#8",
                             "ServerWrapper#5::GetBall() -> BallWrapper#10",
                             "ActorWrapper#10::GetLocation() -> {100.0, 200.0, 93.0}",
                             "release BallWrapper#10",
                             "ServerWrapper#5::GetGoalLocation(1) -> {0.0, -10.5, 3.0}",
                             R"(CVarManagerWrapper::log("TEST"))",
                             R"(CVarManagerWrapper::log("X = 0.0, Y = -10.5, Z = 3.0"))",
                             "ServerWrapper#5::GenerateShot({100.0, 200.0, 93.0}, "
                             "{0.0, -10.5, 3.0}, 1999.0) -> {1.0, 2.0, 3.0}",
                             "ServerWrapper#5::GetGoals() -> ArrayWrapper<GoalWrapper>#11",
                             "ArrayWrapper#11::Get(1) -> GoalWrapper#12",
                             "GoalWrapper#12::GetLocation() -> {0.0, 5200.0, 300.0}",
                             "ActorWrapper#9::SetLocation({0.0, 5200.0, 300.0})",
                             "release GoalWrapper#12",
                             "release ArrayWrapper<GoalWrapper>#11",
                             "ServerWrapper#5::GetBall() -> BallWrapper#13",
                             "ActorWrapper#13::SetVelocity({1.0, 2.0, 3.0})",
                             "release BallWrapper#13",
                             "release BallWrapper#9",
                             "release CarWrapper#7",
                             "release ServerWrapper#5",
                         }));
  // take() empties the trace but not `logLines`, so the line logged by onLoad is still first.
  EXPECT_EQ(host.fake.logLines, (Calls{"Plugin loaded!", "TEST", "X = 0.0, Y = -10.5, Z = 3.0"}));
}

// Custom training is asked about only after freeplay has answered false, and the action then has
// the same effect as in freeplay. The extra words do not change it.
TEST_F(Actions, ScorewarpInCustomTrainingAsksBothModes) {
  host.fake.freeplay = false;
  host.fake.customTraining = true;
  Calls calls = scorewarp({"ignored", "words"});
  // An assertion that stops the test, since the lines below index the first three calls.
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0], "GameWrapper::IsInFreeplay() -> false");
  EXPECT_EQ(calls[1], "GameWrapper::IsInCustomTraining() -> true");
  EXPECT_TRUE(calls[2].starts_with("GameWrapper::GetGameEventAsServer()"));
  EXPECT_EQ(host.fake.ballVelocity, (Vector{1.0f, 2.0f, 3.0f}));
  EXPECT_EQ(host.fake.movedBallTo, (Vector{0.0f, 5200.0f, 300.0f}));
}

// One condition that ends the action early. `arrange` is a plain function pointer, so its lambda
// can capture nothing and works on the fake it is given; `calls` is the complete trace expected up
// to the stop.
struct EarlyReturn {
  const char* name;
  void (*arrange)(testhost::FakeBackend&);
  Calls calls;
};

// Adds the parameter through WithParamInterface because Actions already brings in ::testing::Test;
// TestWithParam would bring it in a second time.
class ScorewarpStops : public Actions, public ::testing::WithParamInterface<EarlyReturn> {};

TEST_P(ScorewarpStops, WithoutTouchingTheGame) {
  GetParam().arrange(host.fake);
  // Arranging a case may itself be traced, as setting a variable can be, so that is dropped before
  // the command runs.
  host.take();
  EXPECT_EQ(scorewarp(), GetParam().calls);
  // Both are optional values that stay unset until the ball is moved or given a velocity, so even
  // a move to the origin would be noticed.
  EXPECT_FALSE(host.fake.movedBallTo.has_value());
  EXPECT_FALSE(host.fake.ballVelocity.has_value());
  EXPECT_EQ(host.fake.logLines, Calls{"Plugin loaded!"});
}

// The cases stop one step later each time, and the handles gained by then must be released: none
// for an empty server, #6 and #5 without a car, and also #8 and #7 without a ball. A disabled
// plug-in makes no traced call at all. The last argument names each test after its case, so names
// must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScorewarpStops,
    ::testing::Values(
        EarlyReturn{
            "Disabled", [](testhost::FakeBackend& f) { f.setVariable("plugin_enabled", "0"); }, {}},
        EarlyReturn{
            "NeitherFreeplayNorTraining",
            [](testhost::FakeBackend& f) { f.freeplay = false; },
            {"GameWrapper::IsInFreeplay() -> false", "GameWrapper::IsInCustomTraining() -> false"}},
        EarlyReturn{"NoServer",
                    [](testhost::FakeBackend& f) { f.hasServer = false; },
                    {"GameWrapper::IsInFreeplay() -> true",
                     "GameWrapper::GetGameEventAsServer() -> ServerWrapper(empty)"}},
        EarlyReturn{"NoCar",
                    [](testhost::FakeBackend& f) { f.hasCar = false; },
                    {"GameWrapper::IsInFreeplay() -> true",
                     "GameWrapper::GetGameEventAsServer() -> ServerWrapper#5",
                     "GameEventWrapper#5::GetCars() -> ArrayWrapper<CarWrapper>#6",
                     "ArrayWrapper#6::Get(0) -> CarWrapper(empty)",
                     "release ArrayWrapper<CarWrapper>#6", "release ServerWrapper#5"}},
        EarlyReturn{
            "NoBall",
            [](testhost::FakeBackend& f) { f.hasGameBall = false; },
            {"GameWrapper::IsInFreeplay() -> true",
             "GameWrapper::GetGameEventAsServer() -> ServerWrapper#5",
             "GameEventWrapper#5::GetCars() -> ArrayWrapper<CarWrapper>#6",
             "ArrayWrapper#6::Get(0) -> CarWrapper#7", "release ArrayWrapper<CarWrapper>#6",
             "ServerWrapper#5::GetGameBalls() -> ArrayWrapper<BallWrapper>#8",
             "ArrayWrapper#8::Get(0) -> BallWrapper(empty)", "release ArrayWrapper<BallWrapper>#8",
             "release CarWrapper#7", "release ServerWrapper#5"}}),
    [](const auto& param) { return std::string(param.param.name); });

// Where the host's answers are missing, the action still runs to its end without harm.
TEST_F(Actions, ScorewarpSurvivesAnEmptyGetBallAndAShortGoalList) {
  // Only GetBall() comes back empty; the list of balls still holds one, so the action passes its
  // early checks and moves that ball.
  host.fake.getBallAnswersEmpty = true;
  // With one goal, index 1 is past the end of the list and gives an empty goal.
  host.fake.goalCount = 1;
  Calls calls = scorewarp();
  // The loading line, "TEST" and the coordinates: the action got past its logging.
  EXPECT_EQ(host.fake.logLines.size(), 3u);
  EXPECT_EQ(host.fake.movedBallTo, (Vector{}));  // an empty goal has no location
  EXPECT_FALSE(host.fake.ballVelocity.has_value());
  // The velocity call is still made, on an empty handle, and the trace records it as ignored.
  EXPECT_NE(std::find(calls.begin(), calls.end(),
                      "ActorWrapper::SetVelocity() on BallWrapper(empty): ignored"),
            calls.end());
}

TEST_F(Actions, CoordinatesLineWritesEachFloatByOneRule) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Row {
    Vector target;
    const char* line;
  };
  // Comparing text tells -0.0 from 0.0 and lets nan be checked, which comparing floats would not.
  // Whole numbers keep ".0" up to 1e15 and turn to an exponent at 1e16; small ones do so between
  // 0.0001 and 1.5e-05. 123456789 has no exact float, and the shortest text that reads back as the
  // nearest one is 123456790.0.
  for (const Row& row : {
           Row{{0.0f, -0.0f, 3.0f}, "X = 0.0, Y = -0.0, Z = 3.0"},
           Row{{1e16f, 1.5e-05f, 0.0001f}, "X = 1e+16, Y = 1.5e-05, Z = 0.0001"},
           Row{{1e15f, 123456789.0f, -5120.0f},
               "X = 1000000000000000.0, Y = 123456790.0, Z = -5120.0"},
           Row{{321.3875f, 0.1f, 642.775f}, "X = 321.3875, Y = 0.1, Z = 642.775"},
           Row{{inf, -inf, nan}, "X = inf, Y = -inf, Z = nan"},
       }) {
    host.fake.logLines.clear();
    host.fake.goalLocation1 = row.target;
    scorewarp();
    ASSERT_EQ(host.fake.logLines.size(), 2u);
    EXPECT_EQ(host.fake.logLines[1], row.line);
  }
}

TEST_F(Actions, CameraToggleSendsTheSameLineEachUse) {
  host.fake.freeplay = false;  // the toggle does not look at the game mode
  EXPECT_TRUE(host.fake.runCommand("toggle_camera", {"extra"}));
  EXPECT_TRUE(host.fake.runCommand("toggle_camera"));
  // The line names both values, 0 and 1, and is the same on the second use, so the plug-in does
  // not pick the value itself. The extra word leaves it unchanged.
  EXPECT_EQ(host.take(),
            (Calls{
                R"(CVarManagerWrapper::executeCommand("toggle cl_goalreplay_pov 0 1", true))",
                R"(CVarManagerWrapper::executeCommand("toggle cl_goalreplay_pov 0 1", true))",
            }));

  host.fake.setVariable("plugin_enabled", "0");
  host.take();
  // Still true while disabled: the command stays registered, and it is its action that does
  // nothing.
  EXPECT_TRUE(host.fake.runCommand("toggle_camera"));
  EXPECT_EQ(host.take(), Calls{});
}

}  // namespace
