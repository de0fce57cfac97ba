#pragma once

// What a handle and a backend both speak of: the kinds of host object and the reference to one.
// Both include this header. Handle.h includes Backend.h as well, for the inline destructor that
// calls Backend::release; Backend.h includes no handle's header, so the two form no loop.

#include <cstdint>
#include <string_view>

#include "pluginsdk/api.h"

namespace pluginsdk {

// What kind of host object a handle refers to.
enum class HandleKind : std::uint8_t {
  CVar,
  Server,
  Car,
  Ball,
  Goal,
  CarList,
  BallList,
  GoalList,
};

// The kinds of the game's actors (ActorWrapper), which the game may remove while a handle holds
// one; a goal stays.
constexpr bool isActor(HandleKind kind) {
  return kind == HandleKind::Car || kind == HandleKind::Ball;
}

// Each kind of list and the kind of its elements, said once for both directions.
struct ListKinds {
  HandleKind list;
  HandleKind element;
};
inline constexpr ListKinds kListKinds[] = {{HandleKind::CarList, HandleKind::Car},
                                           {HandleKind::BallList, HandleKind::Ball},
                                           {HandleKind::GoalList, HandleKind::Goal}};

// The kind of a list of `element`s (a goal list for a kind no list holds).
constexpr HandleKind listKindOf(HandleKind element) {
  for (const ListKinds& kinds : kListKinds)
    if (kinds.element == element) return kinds.list;
  return HandleKind::GoalList;
}

// The kind of the elements of a `list` (a goal for a kind that is no list).
constexpr HandleKind elementKindOf(HandleKind list) {
  for (const ListKinds& kinds : kListKinds)
    if (kinds.list == list) return kinds.element;
  return HandleKind::Goal;
}

// The class name a plug-in sees for each kind ("CarWrapper", "ArrayWrapper<BallWrapper>", ...).
PLUGINSDK_API std::string_view kindName(HandleKind kind);

// One host object as the backend knows it. Id 0 is no object: the handle is empty.
struct ObjectRef {
  HandleKind kind = HandleKind::CVar;
  std::uint64_t id = 0;

  friend bool operator==(const ObjectRef&, const ObjectRef&) = default;
};

}  // namespace pluginsdk
