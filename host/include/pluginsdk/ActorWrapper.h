#pragma once

#include "pluginsdk/Handle.h"
#include "pluginsdk/Vector.h"

// Anything placed in the arena: the ball, a car, the game event's own actor.
class PLUGINSDK_API ActorWrapper : public pluginsdk::Handle {
 public:
  Vector GetLocation() const;
  void SetLocation(Vector location);
  void SetVelocity(Vector velocity);

 protected:
  using Handle::Handle;
};

class PLUGINSDK_API CarWrapper : public ActorWrapper {
 public:
  static constexpr pluginsdk::HandleKind handleKind = pluginsdk::HandleKind::Car;
  CarWrapper() noexcept;
  CarWrapper(pluginsdk::Backend* backend, pluginsdk::ObjectRef ref) noexcept;
};

class PLUGINSDK_API BallWrapper : public ActorWrapper {
 public:
  static constexpr pluginsdk::HandleKind handleKind = pluginsdk::HandleKind::Ball;
  BallWrapper() noexcept;
  BallWrapper(pluginsdk::Backend* backend, pluginsdk::ObjectRef ref) noexcept;
};

// A goal of the arena. Not an actor: it can be read, not moved.
class PLUGINSDK_API GoalWrapper : public pluginsdk::Handle {
 public:
  static constexpr pluginsdk::HandleKind handleKind = pluginsdk::HandleKind::Goal;
  GoalWrapper() noexcept;
  GoalWrapper(pluginsdk::Backend* backend, pluginsdk::ObjectRef ref) noexcept;

  Vector GetLocation() const;
};
