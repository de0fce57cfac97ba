#include "game/Game.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sim {

using namespace arena;

namespace {

// Where a freeplay car spawns: in front of goal 0, on its wheels.
constexpr Vector kCarSpawn{0.0f, -4608.0f, 17.0f};
// A bounce slower than this leaves the ball resting on the floor.
constexpr double kRestSpeed = 20.0;
// The most of its speed along a surface that a bounce takes from a ball: what a ball sliding
// without spin loses as the surface sets it rolling.
constexpr double kMostRubbedOff = 2.0 / 7.0;

enum Axis { kX, kY, kZ };

// A ball's location and velocity, worked on in double precision within a step.
struct Motion {
  std::array<double, 3> at;
  std::array<double, 3> v;
};

Vector mouthCentre(int goal) {
  return {0.0f, goal == 0 ? -kHalfLength : kHalfLength, kGoalHeight / 2.0f};
}

// Sets the ball's speed across a surface (along `axis`) to `after`, and takes from its speed
// along the surface what the bounce's friction does.
void bounceOff(Motion& ball, int axis, double after) {
  const double across = std::abs(after - ball.v[axis]);
  ball.v[axis] = after;
  double& a = ball.v[(axis + 1) % 3];
  double& b = ball.v[(axis + 2) % 3];
  const double along = std::hypot(a, b);
  if (along == 0.0) return;
  const double keep = 1.0 - std::min(kBounceFriction * across / along, kMostRubbedOff);
  a *= keep;
  b *= keep;
}

// Keeps one coordinate of a ball within [-limit, limit], bouncing it off the bound.
void bounce(Motion& ball, int axis, double limit) {
  double& position = ball.at[axis];
  if (std::abs(position) <= limit) return;
  position = std::copysign(limit, position);
  if (position * ball.v[axis] > 0.0) bounceOff(ball, axis, -ball.v[axis] * kRestitution);
}

// Slows a ball rolling on the floor by its rolling friction over `dt`, to rest at the least.
void roll(Motion& ball, double dt) {
  const double speed = std::hypot(ball.v[kX], ball.v[kY]);
  if (speed == 0.0) return;
  const double keep = std::max(0.0, 1.0 - kRollingFriction * dt / speed);
  ball.v[kX] *= keep;
  ball.v[kY] *= keep;
}

void moveBall(Actor& actor, double dt) {
  Motion ball{{actor.location.x, actor.location.y, actor.location.z},
              {actor.velocity.x, actor.velocity.y, actor.velocity.z}};
  auto& [px, py, pz] = ball.at;
  double& vz = ball.v[kZ];
  const double r = kBallRadius;
  const bool wasInGoal = std::abs(py) > kHalfLength;

  const bool resting = pz <= r && vz == 0.0;
  if (resting) {
    roll(ball, dt);
  } else {
    vz -= kGravity * dt;
  }
  for (int axis : {kX, kY, kZ}) ball.at[axis] += ball.v[axis] * dt;

  // Floor, with a slow bounce coming to rest.
  if (pz < r) {
    pz = r;
    if (vz < 0.0) bounceOff(ball, kZ, -vz * kRestitution);
    if (vz < kRestSpeed) vz = 0.0;
  }
  if (pz > kCeiling - r) {
    pz = kCeiling - r;
    if (vz > 0.0) bounceOff(ball, kZ, -vz * kRestitution);
  }
  bounce(ball, kX, kHalfWidth - r);

  // The end walls, open where a goal's mouth is; inside a goal, its net.
  const bool throughMouth = std::abs(px) <= kGoalHalfWidth - r && pz <= kGoalHeight - r;
  if (!wasInGoal && !throughMouth) bounce(ball, kY, kHalfLength - r);
  if (std::abs(py) > kHalfLength) {
    bounce(ball, kX, kGoalHalfWidth - r);
    if (pz > kGoalHeight - r) {
      pz = kGoalHeight - r;
      if (vz > 0.0) bounceOff(ball, kZ, -vz * kRestitution);
    }
    bounce(ball, kY, kHalfLength + kGoalDepth - r);
  }

  actor.location = {static_cast<float>(px), static_cast<float>(py), static_cast<float>(pz)};
  Game::setVelocity(actor, {static_cast<float>(ball.v[kX]), static_cast<float>(ball.v[kY]),
                            static_cast<float>(vz)});
}

}  // namespace

Game::Game() : goals{mouthCentre(0), mouthCentre(1)} {
  placeCar(kCarSpawn);
  placeBall({0.0f, 0.0f, kBallRadius});
}

Actor* Game::findCar(std::uint64_t serial) {
  for (Actor& car : cars) {
    if (car.serial == serial) return &car;
  }
  return nullptr;
}

Actor* Game::findBall(std::uint64_t serial) {
  for (Actor& ball : balls) {
    if (ball.serial == serial) return &ball;
  }
  return nullptr;
}

void Game::placeCar(Vector location) {
  if (cars.empty()) cars.push_back({nextSerial_++, {}, {}});
  cars.front().location = location;
  cars.front().velocity = {};
}

void Game::placeBall(Vector location) {
  if (balls.empty()) balls.push_back({nextSerial_++, {}, {}});
  balls.front().location = location;
  balls.front().velocity = {};
  pause_.reset();
}

void Game::removeCar() {
  if (!cars.empty()) cars.erase(cars.begin());
}

void Game::removeBall() {
  if (!balls.empty()) balls.erase(balls.begin());
}

void Game::setVelocity(Actor& ball, Vector velocity) {
  double speed = std::sqrt(double{velocity.x} * velocity.x + double{velocity.y} * velocity.y +
                           double{velocity.z} * velocity.z);
  if (speed > kMaxBallSpeed) {
    double scale = kMaxBallSpeed / speed;
    velocity = {static_cast<float>(velocity.x * scale), static_cast<float>(velocity.y * scale),
                static_cast<float>(velocity.z * scale)};
  }
  ball.velocity = velocity;
}

Vector Game::goalLocation(int index) const {
  if (auto found = targets_.find(index); found != targets_.end()) return found->second;
  if (index == 0 || index == 1) return mouthCentre(index);
  return {};
}

std::optional<int> Game::step() {
  if (pause_) {
    const Actor& left = pause_->ball;
    const bool untouched = !balls.empty() && balls.front().serial == left.serial &&
                           balls.front().location == left.location &&
                           balls.front().velocity == left.velocity;
    if (!untouched) pause_.reset();
  }
  std::optional<int> scored;
  for (Actor& ball : balls) {
    std::optional<int> before = goalAt(ball.location);
    moveBall(ball, 1.0 / kStepsPerSecond);
    std::optional<int> after = goalAt(ball.location);
    if (after && after != before && !scored && !pause_) scored = after;
  }
  if (pause_ && --pause_->stepsLeft <= 0) {
    kickOff();
  } else if (pause_) {
    pause_->ball = balls.front();
  } else if (scored) {
    pause_ = Pause{std::lround(kGoalPause * kStepsPerSecond), balls.front()};
  }
  return scored;
}

void Game::kickOff() {
  pause_.reset();
  placeBall({0.0f, 0.0f, kBallRadius});
  if (!cars.empty()) placeCar(kCarSpawn);
}

std::optional<int> Game::run(double seconds, const BetweenSteps& betweenSteps) {
  const long steps = std::lround(seconds * kStepsPerSecond);
  for (long i = 0; i < steps; ++i) {
    if (i > 0 && betweenSteps) betweenSteps(i, steps);
    if (std::optional<int> goal = step()) return goal;
  }
  return std::nullopt;
}

std::optional<int> goalAt(Vector location) {
  if (std::abs(location.x) > kGoalHalfWidth || location.z > kGoalHeight) return std::nullopt;
  if (location.y >= kHalfLength + kBallRadius) return 1;
  if (location.y <= -(kHalfLength + kBallRadius)) return 0;
  return std::nullopt;
}

Vector generateShot(Vector from, Vector to, float speed) {
  const double dx = double{to.x} - from.x, dy = double{to.y} - from.y, dz = double{to.z} - from.z;
  const double v = speed, g = kGravity;
  const double horizontal = std::hypot(dx, dy);
  const double distance = std::hypot(horizontal, dz);
  if (distance == 0.0 || v <= 0.0) return {};

  const double discriminant = v * v * v * v - g * (g * horizontal * horizontal + 2.0 * dz * v * v);
  if (horizontal < 1e-6 || discriminant < 0.0) {
    const double scale = v / distance;
    return {static_cast<float>(dx * scale), static_cast<float>(dy * scale),
            static_cast<float>(dz * scale)};
  }
  const double angle = std::atan((v * v - std::sqrt(discriminant)) / (g * horizontal));
  const double across = v * std::cos(angle) / horizontal;
  return {static_cast<float>(dx * across), static_cast<float>(dy * across),
          static_cast<float>(v * std::sin(angle))};
}

}  // namespace sim
