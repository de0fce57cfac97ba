/*
 * Walks the table's slots to total, list or give up the references held; free slots have a count
 * of 0 and so drop out.
 */
#include "HandleTable.h"

namespace sim {

int HandleTable::liveReferences() const {
  int total = 0;
  for (const Slot& slot : slots_) total += slot.references;
  return total;
}

std::vector<HandleTable::Held> HandleTable::held() const {
  std::vector<Held> handles;
  for (const Slot& slot : slots_) {
    if (slot.references > 0)
      handles.push_back({{slot.kind, slot.id}, slot.references, &slot.entry});
  }
  return handles;
}

std::map<std::uint64_t, int> HandleTable::takeReferences() {
  std::map<std::uint64_t, int> references;
  for (Slot& slot : slots_) {
    if (slot.references <= 0) continue;
    // The count is copied out first, since freeSlot sets it to 0.
    references.emplace(slot.id, slot.references);
    freeSlot(slot);
  }
  return references;
}

}  // namespace sim
