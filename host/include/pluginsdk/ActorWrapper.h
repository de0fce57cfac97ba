/*
 * Turns position and velocity calls on arena objects into calls on the backend their handle points
 * at. Each operation first asks live(), which reports an empty handle and stops the call there.
 * The concrete classes fix the handle's kind and adopt the backend's reference; copying and
 * release stay in Handle.
 */
#pragma once

#include "pluginsdk/Handle.h"
#include "pluginsdk/Vector.h"

// Anything placed in the arena: the ball, a car, the game event's own actor.
class PLUGINSDK_API ActorWrapper : public pluginsdk::Handle {
 public:
  Vector GetLocation() const {
    // An empty handle also yields the zero vector, so test the handle to tell that from an actor
    // at the origin.
    return live(pluginsdk::op::ActorWrapper::GetLocation) ? backend()->getLocation(ref())
                                                          : Vector{};
  }
  void SetLocation(Vector location) {
    // live() checks only for emptiness: a handle whose actor the game has since removed still
    // reaches the backend.
    if (live(pluginsdk::op::ActorWrapper::SetLocation)) backend()->setLocation(ref(), location);
  }
  void SetVelocity(Vector velocity) {
    if (live(pluginsdk::op::ActorWrapper::SetVelocity)) backend()->setVelocity(ref(), velocity);
  }

 protected:
  using Handle::Handle;
};

class PLUGINSDK_API CarWrapper : public ActorWrapper {
 public:
  // ArrayWrapper derives its list kind from this, here CarList.
  static constexpr pluginsdk::HandleKind handleKind = pluginsdk::HandleKind::Car;
  CarWrapper() noexcept : ActorWrapper(handleKind) {}
  CarWrapper(pluginsdk::Backend* backend, pluginsdk::ObjectRef ref) noexcept
      : ActorWrapper(handleKind, backend, ref) {}
};

class PLUGINSDK_API BallWrapper : public ActorWrapper {
 public:
  static constexpr pluginsdk::HandleKind handleKind = pluginsdk::HandleKind::Ball;
  BallWrapper() noexcept : ActorWrapper(handleKind) {}
  // A ref of another kind is released at once, leaving this handle empty.
  BallWrapper(pluginsdk::Backend* backend, pluginsdk::ObjectRef ref) noexcept
      : ActorWrapper(handleKind, backend, ref) {}
};

// A goal of the arena. Not an actor: it can be read, not moved.
class PLUGINSDK_API GoalWrapper : public pluginsdk::Handle {
 public:
  static constexpr pluginsdk::HandleKind handleKind = pluginsdk::HandleKind::Goal;
  GoalWrapper() noexcept : Handle(handleKind) {}
  GoalWrapper(pluginsdk::Backend* backend, pluginsdk::ObjectRef ref) noexcept
      : Handle(handleKind, backend, ref) {}

  Vector GetLocation() const {
    // Actors share this backend call; ref().kind tells them apart.
    return live(pluginsdk::op::GoalWrapper::GetLocation) ? backend()->getLocation(ref()) : Vector{};
  }
};
