/*
 * Steps balls around a box-shaped arena under gravity and tells which goal, 0 or 1, a ball enters.
 * `run` repeats `step`, which moves each ball by one fixed time slice and asks `goalAt` before and
 * after to spot a new entry. Cars are only placed, found and removed here; no step moves them.
 * Serials come from one counter shared by cars and balls, so a replacement never takes the serial
 * of an actor removed earlier.
 */
#include "core/Game.h"

#include <cmath>

namespace sim {

using namespace arena;

namespace {

// Where a freeplay car spawns: in front of goal 0, on its wheels.
constexpr Vector kCarSpawn{0.0f, -4608.0f, 17.0f};
// A bounce slower than this leaves the ball resting on the floor.
constexpr double kRestSpeed = 20.0;

Vector mouthCentre(int goal) {
  return {0.0f, goal == 0 ? -kHalfLength : kHalfLength, kGoalHeight / 2.0f};
}

// Keeps one coordinate of a ball within [-limit, limit], bouncing its velocity off the bound.
void bounce(double& position, double& velocity, double limit) {
  if (std::abs(position) <= limit) return;
  position = std::copysign(limit, position);
  // Only an outward velocity is turned round, so a ball already heading back keeps its speed. With
  // limit 100, position 103 and velocity 50 become 100 and -50 * kRestitution.
  if (position * velocity > 0.0) velocity = -velocity * kRestitution;
}

void moveBall(Actor& ball, double dt) {
  double px = ball.location.x, py = ball.location.y, pz = ball.location.z;
  double vx = ball.velocity.x, vy = ball.velocity.y, vz = ball.velocity.z;
  const double r = kBallRadius;
  const bool wasInGoal = std::abs(py) > kHalfLength;

  // Gravity skips a ball at rest, which would otherwise sink and be lifted again each step; its
  // sideways motion goes on undamped.
  const bool resting = pz <= r && vz == 0.0;
  if (!resting) vz -= kGravity * dt;
  px += vx * dt;
  py += vy * dt;
  pz += vz * dt;

  // Floor, with a slow bounce coming to rest.
  if (pz < r) {
    pz = r;
    if (vz < 0.0) vz = -vz * kRestitution;
    // Tested after the rebound has lost speed: one leaving at 19 becomes 0, and the next step then
    // treats the ball as resting.
    if (vz < kRestSpeed) vz = 0.0;
  }
  if (pz > kCeiling - r) {
    pz = kCeiling - r;
    if (vz > 0.0) vz = -vz * kRestitution;
  }
  bounce(px, vx, kHalfWidth - r);

  // The end walls, open where a goal's mouth is; inside a goal, its net.
  const bool throughMouth = std::abs(px) <= kGoalHalfWidth - r && pz <= kGoalHeight - r;
  // A ball that began the step beyond the goal line is exempt, or this wall would pull it back out
  // of the net.
  if (!wasInGoal && !throughMouth) bounce(py, vy, kHalfLength - r);
  if (std::abs(py) > kHalfLength) {
    bounce(px, vx, kGoalHalfWidth - r);
    if (pz > kGoalHeight - r) {
      pz = kGoalHeight - r;
      if (vz > 0.0) vz = -vz * kRestitution;
    }
    bounce(py, vy, kHalfLength + kGoalDepth - r);
  }

  ball.location = {static_cast<float>(px), static_cast<float>(py), static_cast<float>(pz)};
  Game::setVelocity(ball, {static_cast<float>(vx), static_cast<float>(vy), static_cast<float>(vz)});
}

}  // namespace

Game::Game() : goals{mouthCentre(0), mouthCentre(1)} {
  placeCar(kCarSpawn);
  placeBall({0.0f, 0.0f, kBallRadius});
}

// The pointer refers into `cars` and dies with that car, so keep the serial and look it up again.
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

// Moves the first car, keeping its serial, or creates one if there is none; either way it ends up
// stationary.
void Game::placeCar(Vector location) {
  if (cars.empty()) cars.push_back({nextSerial_++, {}, {}});
  cars.front().location = location;
  cars.front().velocity = {};
}

void Game::placeBall(Vector location) {
  if (balls.empty()) balls.push_back({nextSerial_++, {}, {}});
  balls.front().location = location;
  balls.front().velocity = {};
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
  // Scaling all three components keeps the direction: at twice the limit, each is halved.
  if (speed > kMaxBallSpeed) {
    double scale = kMaxBallSpeed / speed;
    velocity = {static_cast<float>(velocity.x * scale), static_cast<float>(velocity.y * scale),
                static_cast<float>(velocity.z * scale)};
  }
  ball.velocity = velocity;
}

Vector Game::goalLocation(int index) const {
  // A target set for an index wins over the built-in goal mouths.
  if (auto found = targets_.find(index); found != targets_.end()) return found->second;
  if (index == 0 || index == 1) return mouthCentre(index);
  return {};
}

std::optional<int> Game::step() {
  std::optional<int> scored;
  for (Actor& ball : balls) {
    std::optional<int> before = goalAt(ball.location);
    moveBall(ball, 1.0 / kStepsPerSecond);
    std::optional<int> after = goalAt(ball.location);
    // A ball lying in a goal does not score again, and the first scorer in list order is reported
    // while the remaining balls still move.
    if (after && after != before && !scored) scored = after;
  }
  return scored;
}

std::optional<int> Game::run(double seconds) {
  // Rounds to the nearest whole step; zero or negative time runs none.
  const long steps = std::lround(seconds * kStepsPerSecond);
  for (long i = 0; i < steps; ++i) {
    if (std::optional<int> goal = step()) return goal;
  }
  return std::nullopt;
}

std::optional<int> goalAt(Vector location) {
  if (std::abs(location.x) > kGoalHalfWidth || location.z > kGoalHeight) return std::nullopt;
  // The centre must be a full radius past the line, so the whole ball is in.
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
  // Directly above or below there is no horizontal distance to divide by, and a negative
  // discriminant means the target is out of reach at this speed; both aim straight at it.
  if (horizontal < 1e-6 || discriminant < 0.0) {
    const double scale = v / distance;
    return {static_cast<float>(dx * scale), static_cast<float>(dy * scale),
            static_cast<float>(dz * scale)};
  }
  // The minus sign picks the flatter of two arcs. If g were 10, v 100, horizontal 600 and dz 0,
  // the root is 8000 and the slope 2000 / 6000, or 1/3; the plus sign would give 3.
  const double angle = std::atan((v * v - std::sqrt(discriminant)) / (g * horizontal));
  const double across = v * std::cos(angle) / horizontal;
  return {static_cast<float>(dx * across), static_cast<float>(dy * across),
          static_cast<float>(v * std::sin(angle))};
}

}  // namespace sim
