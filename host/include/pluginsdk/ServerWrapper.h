#pragma once

#include "pluginsdk/ActorWrapper.h"
#include "pluginsdk/ArrayWrapper.h"

// A running game event (a match, freeplay, a training pack).
class PLUGINSDK_API GameEventWrapper : public ActorWrapper {
 public:
  ArrayWrapper<CarWrapper> GetCars() const;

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

  ArrayWrapper<BallWrapper> GetGameBalls() const;
  ArrayWrapper<GoalWrapper> GetGoals() const;
  // The main ball of the event; may be empty.
  BallWrapper GetBall() const;
  // Where a shot at goal number `index` should aim.
  Vector GetGoalLocation(int index) const;
  // A ball velocity of magnitude `speed` whose path from `from` reaches `to`.
  Vector GenerateShot(Vector from, Vector to, float speed) const;
};
