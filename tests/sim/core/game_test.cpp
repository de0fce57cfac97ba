#include <gtest/gtest.h>

#include <cmath>

#include "core/Game.h"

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

}  // namespace
}  // namespace sim
