/*
 * Supplies the class name a trace prints for a handle, and the base backend's defaults for
 * optional hooks: calls on empty handles are ignored, and no object counts as gone.
 */
#include "pluginsdk/Handle.h"

#include "pluginsdk/ArrayWrapper.h"
#include "pluginsdk/Backend.h"

namespace pluginsdk {

std::string_view kindName(HandleKind kind) {
  switch (kind) {
    case HandleKind::CVar:
      return "CVarWrapper";
    case HandleKind::Server:
      return "ServerWrapper";
    case HandleKind::Car:
      return "CarWrapper";
    case HandleKind::Ball:
      return "BallWrapper";
    case HandleKind::Goal:
      return "GoalWrapper";
    case HandleKind::CarList:
      return "ArrayWrapper<CarWrapper>";
    case HandleKind::BallList:
      return "ArrayWrapper<BallWrapper>";
    case HandleKind::GoalList:
      return "ArrayWrapper<GoalWrapper>";
  }
  // Reached only by a value with no case above; every name is a literal, so the returned view
  // stays valid.
  return "Handle";
}

Backend::~Backend() = default;
void Backend::emptyReceiver(HandleKind, std::string_view) {}
bool Backend::isGone(ObjectRef) { return false; }

}  // namespace pluginsdk
