#pragma once

#include <array>
#include <cstdint>
#include <functional>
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
// Share of the speed across a surface that a bounce keeps.
inline constexpr float kRestitution = 0.6f;
// The friction of a bounce: the speed along the surface it takes is this share of the change
// in speed across it, but never more than the 2/7 that a ball set rolling by it loses.
inline constexpr float kBounceFriction = 0.35f;
// How fast a ball rolling on the floor slows, in units/s²: 1000 units/s stop in under 8 s.
inline constexpr float kRollingFriction = 130.0f;
// How long, in seconds of game time, a round plays on after a goal before its kick-off.
inline constexpr double kGoalPause = 3.0;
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

  // Advances every ball by one fixed step. Returns the goal a ball entered in this step. After a
  // goal the round plays on for kGoalPause, in which no goal counts, and then resets to a
  // kick-off: ball 0 at rest on the centre spot, car 0 (if there is one) at rest at its spawn.
  std::optional<int> step();
  // Called between two steps of run() with the steps taken and the steps asked for; what it
  // throws stops the run there.
  using BetweenSteps = std::function<void(long done, long steps)>;
  // Steps for `seconds` of game time, stopping early at the first goal, which it returns.
  std::optional<int> run(double seconds, const BetweenSteps& betweenSteps = {});
  // Whether a goal has been scored and its kick-off is still to come.
  bool betweenRounds() const { return pause_.has_value(); }

 private:
  // The time after a goal: the steps left to the kick-off, and ball 0 as the last step left it.
  // A ball placed, moved, set moving or removed since, by a command or the plug-in, starts a
  // play of its own, and the kick-off is called off.
  struct Pause {
    long stepsLeft = 0;
    Actor ball;
  };

  void kickOff();

  std::uint64_t nextSerial_ = 1;
  std::map<int, Vector> targets_;
  std::optional<Pause> pause_;
};

// The goal (0 or 1) a ball at `location` is in: wholly past that goal line and inside the
// goal's mouth.
std::optional<int> goalAt(Vector location);

// A velocity of magnitude `speed` whose ballistic path under gravity from `from` passes through
// `to`: the lower of the two arcs, or the straight line towards `to` when no arc reaches it.
Vector generateShot(Vector from, Vector to, float speed);

}  // namespace sim
