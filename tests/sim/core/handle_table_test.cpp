// The host's handle table: what it hands out, how it counts references, that a released
// handle's id never works again, even once its slot holds another handle, and that its slots
// are reused without allocating.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "HandleTable.h"

namespace sim {
namespace {

using pluginsdk::HandleKind;
using pluginsdk::ObjectRef;

// The slot part of an id: equal for two handles that lived in the same slot.
std::uint64_t slotBits(ObjectRef ref) { return ref.id & 0xffffffffu; }

TEST(HandleTable, AHandleIsFoundByItsIdWithItsKindOnly) {
  HandleTable table;
  auto [car, carEntry] = table.add(HandleKind::Car);
  carEntry.target = 7;
  const ObjectRef ball = table.add(HandleKind::Ball).ref;

  EXPECT_NE(car.id, 0u);
  EXPECT_NE(ball.id, 0u);
  EXPECT_NE(car.id, ball.id);
  ASSERT_NE(table.find(car), nullptr);
  EXPECT_EQ(table.find(car)->target, 7u);
  EXPECT_NE(table.find(ball), nullptr);
  EXPECT_EQ(table.liveReferences(), 2);

  const struct {
    const char* what;
    ObjectRef ref;
  } unknown[] = {
      {"the car's id asked for as a ball", {HandleKind::Ball, car.id}},
      {"the empty handle", {HandleKind::Car, 0}},
      {"an id past every slot", {HandleKind::Car, 3}},
      {"the car's slot in a later generation", {HandleKind::Car, car.id + (1ull << 32)}},
  };
  for (const auto& [what, ref] : unknown) EXPECT_EQ(table.find(ref), nullptr) << what;
}

TEST(HandleTable, EachHandleCountsItsOwnReferencesAndIsFreedWithItsLast) {
  const struct {
    const char* what;
    int retains;
    int releases;
    int held;  // references to the handle afterwards
  } cases[] = {
      {"handed out", 0, 0, 1},
      {"copied twice", 2, 0, 3},
      {"copied twice, two copies dropped", 2, 2, 1},
      {"copied twice, every reference dropped", 2, 3, 0},
      {"dropped more often than held", 0, 3, 0},
  };
  for (const auto& [what, retains, releases, held] : cases) {
    HandleTable table;
    const ObjectRef handle = table.add(HandleKind::CVar).ref;
    const ObjectRef other = table.add(HandleKind::CVar).ref;
    for (int i = 0; i < retains; ++i) table.retain(handle.id);
    for (int i = 0; i < releases; ++i) table.release(handle.id);

    EXPECT_EQ(table.liveReferences(), held + 1) << what;
    EXPECT_EQ(table.find(handle) != nullptr, held > 0) << what;
    EXPECT_NE(table.find(other), nullptr) << what << ": the other handle went too";
    table.release(other.id);
    EXPECT_EQ(table.liveReferences(), held) << what << ": the other handle counted apart";
  }
}

TEST(HandleTable, AReleasedIdIsNeverValidAgainThoughItsSlotIsReused) {
  HandleTable table;
  const ObjectRef first = table.add(HandleKind::Ball).ref;
  table.release(first.id);
  std::set<std::uint64_t> ids{first.id};
  ObjectRef current = first;
  for (int i = 0; i < 1000; ++i) {
    current = table.add(HandleKind::Ball).ref;
    ASSERT_EQ(slotBits(current), slotBits(first)) << "the freed slot was not reused";
    ASSERT_TRUE(ids.insert(current.id).second) << "id " << current.id << " handed out twice";
    if (i < 999) table.release(current.id);
  }

  // The stale id, used as a plug-in that kept it would, reaches nothing, not the slot's new
  // handle.
  table.retain(first.id);
  table.release(first.id);
  table.release(first.id);
  EXPECT_EQ(table.find(first), nullptr);
  EXPECT_NE(table.find(current), nullptr);
  EXPECT_EQ(table.liveReferences(), 1);
}

TEST(HandleTable, AFreedSlotIsReusedEmptyWithTheStorageOfItsNameAndMembers) {
  HandleTable table;
  Console::Variable variable;
  auto [list, entry] = table.add(HandleKind::CarList);
  entry.name.assign(100, 'n');  // past any short-string buffer
  entry.members = {11, 12, 13};
  entry.target = 5;
  entry.variable = &variable;
  const HandleTable::Entry* const slot = &entry;
  table.release(list.id);

  auto [again, reused] = table.add(HandleKind::GoalList);
  EXPECT_EQ(&reused, slot) << "a new slot was made while one was free";
  EXPECT_NE(again.id, list.id);
  EXPECT_TRUE(reused.name.empty());
  EXPECT_TRUE(reused.members.empty());
  EXPECT_EQ(reused.target, 0u);
  EXPECT_EQ(reused.variable, nullptr);
  // Filling it again as full as before needs no allocation.
  EXPECT_GE(reused.name.capacity(), 100u) << "the name's storage was given up";
  EXPECT_GE(reused.members.capacity(), 3u) << "the members' storage was given up";
}

TEST(HandleTable, TakingOverTheReferencesFreesEveryHandleForGood) {
  HandleTable table;
  const ObjectRef kept = table.add(HandleKind::CVar).ref;
  table.retain(kept.id);
  table.retain(kept.id);
  const ObjectRef single = table.add(HandleKind::Server).ref;
  const ObjectRef dropped = table.add(HandleKind::Car).ref;
  table.release(dropped.id);

  const std::map<std::uint64_t, int> expected{{kept.id, 3}, {single.id, 1}};
  EXPECT_EQ(table.takeReferences(), expected);
  EXPECT_EQ(table.liveReferences(), 0);
  EXPECT_TRUE(table.takeReferences().empty()) << "references given up twice";

  // Their ids stay dead while new handles take the three slots.
  table.release(kept.id);
  table.retain(single.id);
  std::set<std::uint64_t> slots;
  for (int i = 0; i < 3; ++i) {
    const ObjectRef fresh = table.add(HandleKind::CVar).ref;
    EXPECT_TRUE(fresh.id != kept.id && fresh.id != single.id && fresh.id != dropped.id);
    slots.insert(slotBits(fresh));
  }
  EXPECT_EQ(slots, (std::set<std::uint64_t>{1, 2, 3})) << "the freed slots were not reused";
  EXPECT_EQ(table.find(kept), nullptr);
  EXPECT_EQ(table.find(single), nullptr);
  EXPECT_EQ(table.liveReferences(), 3);
}

}  // namespace
}  // namespace sim
