#pragma once

// The name of every SDK operation a plug-in calls, as the plug-in writes it
// ("CVarManagerWrapper::log"), said once. The wrappers report an operation on an empty handle
// by it, a trace writes it, and a forwarding backend's hook sees it; all three take it from
// here, so that no two of them can name one call differently.

#include <string_view>

#include "pluginsdk/ObjectRef.h"

namespace pluginsdk {

// One operation: the class the plug-in calls it on and its whole name, "Class::method".
struct Operation {
  std::string_view className;
  std::string_view name;

  // "method" alone, as a trace writes it after a receiver of its own ("CVarWrapper#3::").
  constexpr std::string_view method() const { return name.substr(className.size() + 2); }
};

// Every operation, one X(Class, method) each; the overloads of CVarWrapper::setValue are one.
// GetLocation is two: the plug-in calls it on an actor or on a goal.
#define PLUGINSDK_OPERATIONS(X)           \
  X(CVarManagerWrapper, log)              \
  X(CVarManagerWrapper, registerCvar)     \
  X(CVarManagerWrapper, registerNotifier) \
  X(CVarManagerWrapper, setBind)          \
  X(CVarManagerWrapper, removeBind)       \
  X(CVarManagerWrapper, getCvar)          \
  X(CVarManagerWrapper, executeCommand)   \
  X(CVarWrapper, addOnValueChanged)       \
  X(CVarWrapper, getBoolValue)            \
  X(CVarWrapper, getStringValue)          \
  X(CVarWrapper, setValue)                \
  X(GameWrapper, IsInFreeplay)            \
  X(GameWrapper, IsInCustomTraining)      \
  X(GameWrapper, GetGameEventAsServer)    \
  X(GameEventWrapper, GetCars)            \
  X(ServerWrapper, GetGameBalls)          \
  X(ServerWrapper, GetGoals)              \
  X(ServerWrapper, GetBall)               \
  X(ServerWrapper, GetGoalLocation)       \
  X(ServerWrapper, GenerateShot)          \
  X(ArrayWrapper, Get)                    \
  X(ActorWrapper, GetLocation)            \
  X(GoalWrapper, GetLocation)             \
  X(ActorWrapper, SetLocation)            \
  X(ActorWrapper, SetVelocity)

// The operations by class and method: op::CVarWrapper::setValue.
namespace op {
#define PLUGINSDK_OPERATION_CONSTANT(cls, method)             \
  namespace cls {                                             \
  inline constexpr Operation method{#cls, #cls "::" #method}; \
  }
PLUGINSDK_OPERATIONS(PLUGINSDK_OPERATION_CONSTANT)
#undef PLUGINSDK_OPERATION_CONSTANT
}  // namespace op

// All of them, in the order above.
inline constexpr Operation kOperations[] = {
#define PLUGINSDK_OPERATION_ENTRY(cls, method) op::cls::method,
    PLUGINSDK_OPERATIONS(PLUGINSDK_OPERATION_ENTRY)
#undef PLUGINSDK_OPERATION_ENTRY
};

// GetLocation as the plug-in called it: on a goal or on an actor.
constexpr const Operation& getLocationOn(HandleKind kind) {
  return kind == HandleKind::Goal ? op::GoalWrapper::GetLocation : op::ActorWrapper::GetLocation;
}

}  // namespace pluginsdk
