#pragma once

#include "pluginsdk/ActorWrapper.h"
#include "pluginsdk/ArrayWrapper.h"

// A running game event (a match, freeplay, a training pack).
class PLUGINSDK_API GameEventWrapper : public ActorWrapper {
 public:
  ArrayWrapper<CarWrapper> GetCars() const {
    if (!live(pluginsdk::op::GameEventWrapper::GetCars)) return {};
    return {backend(), backend()->getCars(ref())};
  }

 protected:
  using ActorWrapper::ActorWrapper;
};

// The game event as the server runs it: its balls, goals and shot helper.
class PLUGINSDK_API ServerWrapper : public GameEventWrapper {
 public:
  static constexpr pluginsdk::HandleKind handleKind = pluginsdk::HandleKind::Server;
  ServerWrapper() noexcept : GameEventWrapper(handleKind) {}
  ServerWrapper(pluginsdk::Backend* backend, pluginsdk::ObjectRef ref) noexcept
      : GameEventWrapper(handleKind, backend, ref) {}

  ArrayWrapper<BallWrapper> GetGameBalls() const {
    if (!live(pluginsdk::op::ServerWrapper::GetGameBalls)) return {};
    return {backend(), backend()->getGameBalls(ref())};
  }
  ArrayWrapper<GoalWrapper> GetGoals() const {
    if (!live(pluginsdk::op::ServerWrapper::GetGoals)) return {};
    return {backend(), backend()->getGoals(ref())};
  }
  // The main ball of the event; may be empty.
  BallWrapper GetBall() const {
    if (!live(pluginsdk::op::ServerWrapper::GetBall)) return {};
    return {backend(), backend()->getBall(ref())};
  }
  // Where a shot at goal number `index` should aim.
  Vector GetGoalLocation(int index) const {
    return live(pluginsdk::op::ServerWrapper::GetGoalLocation)
               ? backend()->getGoalLocation(ref(), index)
               : Vector{};
  }
  // A ball velocity of magnitude `speed` whose path from `from` reaches `to`.
  Vector GenerateShot(Vector from, Vector to, float speed) const {
    return live(pluginsdk::op::ServerWrapper::GenerateShot)
               ? backend()->generateShot(ref(), from, to, speed)
               : Vector{};
  }
};
