#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "pluginsdk/Vector.h"

namespace sim {

// The standard arena, in game units. x runs across the field, y along it (goal 0 at negative
// y, goal 1 at positive y), z up from the floor.
namespace arena {
inline constexpr float kHalfLength = 5120.0f;  // from the centre spot to each goal line
inline constexpr float kHalfWidth = 4096.0f;   // from the centre spot to each side wall
inline constexpr float kCeiling = 2044.0f;
inline constexpr float kGoalHalfWidth = 893.0f;  // goals are 1786 wide
inline constexpr float kGoalHeight = 642.775f;
inline constexpr float kGoalDepth = 880.0f;
inline constexpr float kBallRadius = 92.75f;
inline constexpr float kGravity = 650.0f;  // units/s², downwards
inline constexpr float kMaxBallSpeed = 6000.0f;
// Share of the speed across a surface that a bounce keeps; the speed along it is kept whole.
inline constexpr float kRestitution = 0.6f;
// The physics runs at this fixed rate.
inline constexpr int kStepsPerSecond = 120;
}  // namespace arena

enum class Mode { Freeplay, CustomTraining, OnlineMatch, MainMenu };

// A car or ball. The serial names the object for as long as it exists; a removed and re-added
// ball is a new object.
struct Actor {
  std::uint64_t serial = 0;
  Vector location;
  Vector velocity;
};

// The game the plug-in sees: its mode and the one server's cars, balls and goals.
class Game {
 public:
  // Freeplay, one car at its spawn point, one ball resting on the centre spot.
  Game();

  Mode mode = Mode::Freeplay;
  std::vector<Actor> cars;
  std::vector<Actor> balls;
  // The server's goal list: entry 0 and entry 1, where GoalWrapper::GetLocation finds them.
  std::array<Vector, 2> goals;

  Actor* findCar(std::uint64_t serial);
  Actor* findBall(std::uint64_t serial);
  // Places car 0 or game ball 0 at `location`, at rest; creates it when there is none.
  void placeCar(Vector location);
  void placeBall(Vector location);
  void removeCar();
  void removeBall();
  // Sets a ball's velocity, capped at the ball's top speed.
  static void setVelocity(Actor& ball, Vector velocity);

  // What ServerWrapper::GetGoalLocation(index) answers: the centre of that goal's mouth unless
  // set otherwise; zero for an index with no goal.
  Vector goalLocation(int index) const;
  void setGoalLocation(int index, Vector location) { targets_[index] = location; }

  // Advances every ball by one fixed step. Returns the goal a ball entered in this step.
  std::optional<int> step();
  // Steps for `seconds` of game time, stopping early at the first goal, which it returns.
  std::optional<int> run(double seconds);

 private:
  std::uint64_t nextSerial_ = 1;
  std::map<int, Vector> targets_;
};

// The goal (0 or 1) a ball at `location` is in: wholly past that goal line and inside the
// goal's mouth.
std::optional<int> goalAt(Vector location);

// A velocity of magnitude `speed` whose ballistic path under gravity from `from` passes through
// `to`: the lower of the two arcs, or the straight line towards `to` when no arc reaches it.
Vector generateShot(Vector from, Vector to, float speed);

}  // namespace sim
