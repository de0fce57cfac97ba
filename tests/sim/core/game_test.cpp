#include <gtest/gtest.h>

#include <cmath>

#include "game/Game.h"

namespace sim {
namespace {

using namespace arena;

double length(Vector v) {
  return std::sqrt(double{v.x} * v.x + double{v.y} * v.y + double{v.z} * v.z);
}

// Where a free flight from `from` with `velocity` is when it has covered the horizontal
// distance to `to`, and how long it took.
Vector flightAt(Vector from, Vector velocity, Vector to, double* time) {
  const double horizontal = std::hypot(double{to.x} - from.x, double{to.y} - from.y);
  const double t = horizontal / std::hypot(double{velocity.x}, double{velocity.y});
  *time = t;
  return {static_cast<float>(from.x + velocity.x * t), static_cast<float>(from.y + velocity.y * t),
          static_cast<float>(from.z + velocity.z * t - kGravity * t * t / 2.0)};
}

TEST(GenerateShot, HasTheAskedSpeedAndItsLowerArcReachesTheTarget) {
  struct {
    Vector from, to;
    float speed;
  } cases[] = {
      {{0.0f, 0.0f, 92.75f}, {0.0f, 5120.0f, 321.3875f}, 1999.0f},
      {{1000.0f, -2000.0f, 92.75f}, {0.0f, 4000.0f, 321.3875f}, 2500.0f},
      {{-3000.0f, 1000.0f, 800.0f}, {0.0f, -5120.0f, 100.0f}, 2500.0f},
      {{0.0f, 0.0f, 92.75f}, {0.0f, -10.5f, 3.0f}, 1999.0f},
      {{0.0f, 0.0f, 92.75f}, {100.0f, 100.0f, 92.75f}, 500.0f},
  };
  for (const auto& c : cases) {
    Vector shot = generateShot(c.from, c.to, c.speed);
    EXPECT_NEAR(length(shot), c.speed, c.speed * 1e-5);
    double time = 0.0;
    Vector arrival = flightAt(c.from, shot, c.to, &time);
    EXPECT_NEAR(arrival.x, c.to.x, 0.5);
    EXPECT_NEAR(arrival.y, c.to.y, 0.5);
    EXPECT_NEAR(arrival.z, c.to.z, 0.5);
    // The tangents of the two arcs' elevations add up to 2v²/(g·d): the lower one is below
    // half of that.
    const double horizontal = std::hypot(double{c.to.x} - c.from.x, double{c.to.y} - c.from.y);
    const double elevation = shot.z / std::hypot(double{shot.x}, double{shot.y});
    EXPECT_LT(elevation, double{c.speed} * c.speed / (kGravity * horizontal))
        << "not the lower arc to " << c.to.x << ", " << c.to.y << ", " << c.to.z;
  }
}

TEST(GenerateShot, FliesStraightWhenNoArcReaches) {
  const Vector from{1000.0f, -2000.0f, 92.75f}, to{0.0f, 5120.0f, 321.3875f};
  Vector shot = generateShot(from, to, 1999.0f);  // the reach of 1999 is 6148 units, less than 7190
  const double scale = 1999.0 / length({to.x - from.x, to.y - from.y, to.z - from.z});
  EXPECT_NEAR(shot.x, (to.x - from.x) * scale, 0.01);
  EXPECT_NEAR(shot.y, (to.y - from.y) * scale, 0.01);
  EXPECT_NEAR(shot.z, (to.z - from.z) * scale, 0.01);
  EXPECT_EQ(generateShot(from, from, 1999.0f), (Vector{}));
}

TEST(GoalDetection, CountsABallWhollyPastTheLineInsideTheMouth) {
  const float past = kHalfLength + kBallRadius;
  struct {
    Vector at;
    std::optional<int> goal;
  } cases[] = {
      {{0.0f, 0.0f, kBallRadius}, std::nullopt},
      {{0.0f, kHalfLength, 300.0f}, std::nullopt},  // on the line
      {{0.0f, past - 0.5f, 300.0f}, std::nullopt},  // not wholly past it
      {{0.0f, past, 300.0f}, 1},
      {{0.0f, -past, 300.0f}, 0},
      {{800.0f, -(past + 100.0f), kBallRadius}, 0},
      {{kGoalHalfWidth + 10.0f, past, 300.0f}, std::nullopt},  // beside the mouth
      {{0.0f, past, kGoalHeight + 10.0f}, std::nullopt},       // above it
  };
  for (const auto& c : cases) EXPECT_EQ(goalAt(c.at), c.goal) << c.at.x << " " << c.at.y;
}

TEST(Physics, AShotAtAGoalScoresAndAMissBouncesBack) {
  Game game;
  Actor& ball = game.balls.front();
  Game::setVelocity(ball, generateShot(ball.location, game.goalLocation(1), 1999.0f));
  EXPECT_EQ(game.run(5.0), 1);

  // Wide of the goal the end wall sends the ball back into the field.
  game.placeBall({3000.0f, 4000.0f, 300.0f});
  Game::setVelocity(game.balls.front(), {0.0f, 3000.0f, 0.0f});
  EXPECT_EQ(game.run(1.0), std::nullopt);
  EXPECT_LT(game.balls.front().velocity.y, 0.0f);
  EXPECT_LE(game.balls.front().location.y, kHalfLength - kBallRadius);
}

TEST(Physics, ABallComesToRestOnTheFloorAndStaysInTheArena) {
  Game game;
  game.placeBall({100.0f, 200.0f, 1500.0f});
  Game::setVelocity(game.balls.front(), {7000.0f, 0.0f, 5000.0f});
  EXPECT_LE(length(game.balls.front().velocity), kMaxBallSpeed + 0.01);
  for (int i = 0; i < 60 * kStepsPerSecond; ++i) {
    game.step();
    const Vector at = game.balls.front().location;
    ASSERT_GE(at.z, kBallRadius);
    ASSERT_LE(at.z, kCeiling - kBallRadius);
    ASSERT_LE(std::abs(at.x), kHalfWidth - kBallRadius);
  }
  EXPECT_EQ(game.balls.front().location.z, kBallRadius);
  EXPECT_EQ(game.balls.front().velocity.z, 0.0f);
}

TEST(Physics, ABallRollingOnTheFloorSlowsByRollingFrictionToRest) {
  // A ball rolling at speed v slows by 130 units/s every second and stops after v²/260 units.
  struct {
    Vector velocity;
    float speedAfterASecond;
    float distanceToRest;
  } cases[] = {
      {{0.0f, 1000.0f, 0.0f}, 870.0f, 3846.2f},
      {{300.0f, -400.0f, 0.0f}, 370.0f, 961.5f},
      {{60.0f, 0.0f, 0.0f}, 0.0f, 6.9f},
  };
  for (const auto& c : cases) {
    Game game;
    Actor& ball = game.balls.front();
    Game::setVelocity(ball, c.velocity);
    EXPECT_EQ(game.run(1.0), std::nullopt);
    EXPECT_NEAR(length(ball.velocity), c.speedAfterASecond, 0.5) << c.velocity.y;
    EXPECT_EQ(game.run(10.0), std::nullopt);
    EXPECT_EQ(ball.velocity, (Vector{})) << c.velocity.y << " does not come to rest";
    EXPECT_NEAR(std::hypot(ball.location.x, ball.location.y), c.distanceToRest, 10.0);
    // It rolls straight on, on the floor.
    EXPECT_NEAR(ball.location.x * c.velocity.y, ball.location.y * c.velocity.x, 1.0);
    EXPECT_EQ(ball.location.z, kBallRadius);
  }
}

TEST(Physics, ABounceKeepsPartOfTheSpeedAcrossAndLosesSomeAlongTheSurface) {
  // Across the surface a bounce keeps 0.6 of the speed. Along it friction takes 0.35 of the
  // change across (1.6 times the speed it hit with), but no more than the 2/7 a ball loses when
  // set rolling. Velocities after gravity's step: z falls by 650/120 = 5.4167.
  struct {
    const char* surface;
    Vector from, velocity, after;
  } cases[] = {
      // Glancing: 0.35 × 1.6 × 105.4167 = 59.03 of 1000 along.
      {"floor",
       {0.0f, 0.0f, kBallRadius + 0.5f},
       {1000.0f, 0.0f, -100.0f},
       {940.97f, 0.0f, 63.25f}},
      // Steep: friction would take 1123, more than 2/7 of the 500 along.
      {"floor",
       {0.0f, 0.0f, kBallRadius + 0.5f},
       {300.0f, 400.0f, -2000.0f},
       {214.29f, 285.71f, 1203.25f}},
      {"side wall",
       {kHalfWidth - kBallRadius - 1.0f, 0.0f, 1000.0f},
       {1500.0f, 800.0f, 0.0f},
       {-900.0f, 571.43f, -3.87f}},
      {"ceiling",
       {0.0f, 0.0f, kCeiling - kBallRadius - 1.0f},
       {0.0f, 2000.0f, 1000.0f},
       {0.0f, 1443.03f, -596.75f}},
  };
  for (const auto& c : cases) {
    Game game;
    Actor& ball = game.balls.front();
    ball.location = c.from;
    Game::setVelocity(ball, c.velocity);
    game.step();
    EXPECT_NEAR(ball.velocity.x, c.after.x, 0.02) << c.surface;
    EXPECT_NEAR(ball.velocity.y, c.after.y, 0.02) << c.surface;
    EXPECT_NEAR(ball.velocity.z, c.after.z, 0.02) << c.surface;
  }
}

// A game whose ball has just gone into goal 1, its car moved away from its spawn.
Game gameJustScored() {
  Game game;
  game.placeCar({500.0f, 600.0f, 17.0f});
  Actor& ball = game.balls.front();
  Game::setVelocity(ball, generateShot(ball.location, game.goalLocation(1), 1999.0f));
  EXPECT_EQ(game.run(5.0), 1);
  return game;
}

TEST(KickOff, OneGoalIsFollowedAfterThePauseByOneKickOff) {
  const Game fresh;
  Game game = gameJustScored();
  EXPECT_TRUE(game.betweenRounds());
  const long pause = std::lround(kGoalPause * kStepsPerSecond);
  for (long i = 1; i < pause; ++i) {
    ASSERT_EQ(game.step(), std::nullopt) << "a goal in the pause, step " << i;
    ASSERT_NE(game.balls.front().location, fresh.balls.front().location) << "early, step " << i;
  }
  EXPECT_EQ(game.step(), std::nullopt);
  EXPECT_FALSE(game.betweenRounds());
  EXPECT_EQ(game.balls.front().location, fresh.balls.front().location);
  EXPECT_EQ(game.balls.front().velocity, (Vector{}));
  EXPECT_EQ(game.cars.front().location, fresh.cars.front().location);
  EXPECT_EQ(game.cars.front().velocity, (Vector{}));
  // One kick-off: the ball then rests on the centre spot.
  EXPECT_EQ(game.run(10.0), std::nullopt);
  EXPECT_EQ(game.balls.front().location, fresh.balls.front().location);
}

TEST(KickOff, IsCalledOffByABallSetUpAnewInThePause) {
  struct {
    const char* change;
    void (*apply)(Game&);
  } cases[] = {
      {"moved",
       [](Game& g) {
         g.balls.front().location = {0.0f, -3000.0f, kBallRadius};
       }},
      {"set moving",
       [](Game& g) {
         Game::setVelocity(g.balls.front(), {0.0f, -2000.0f, 0.0f});
       }},
      {"placed",
       [](Game& g) {
         g.placeBall({0.0f, -3000.0f, kBallRadius});
       }},
      {"removed", [](Game& g) { g.removeBall(); }},
  };
  for (const auto& c : cases) {
    Game game = gameJustScored();
    game.run(1.0);
    c.apply(game);
    game.step();
    EXPECT_FALSE(game.betweenRounds()) << c.change;
    game.run(kGoalPause);
    if (!game.balls.empty()) {
      EXPECT_NE(game.balls.front().location.y, 0.0f) << c.change << ": put on the centre spot";
    }
    EXPECT_EQ(game.cars.front().location, (Vector{500.0f, 600.0f, 17.0f})) << c.change;
  }
}

}  // namespace
}  // namespace sim
