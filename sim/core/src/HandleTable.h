#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "console/Console.h"
#include "pluginsdk/ObjectRef.h"

namespace sim {

// The handles the host has handed out and the references held to each, so the host can tell
// how many a plug-in still holds and can refuse a call on one it released.
//
// A handle lives in a slot. Its id is the slot's generation (high 32 bits) and the slot's index
// + 1 (low 32 bits): never 0, and never the id of a handle released before, since a slot's
// generation goes up each time it is freed. A freed slot is reused by the next handle and keeps
// the storage of its name and members, so once the table has grown to the most handles held at
// once, handing them out and dropping them allocates nothing. The plug-in makes and drops
// handles on every call, so these operations are inline.
class HandleTable {
 public:
  // What a handle refers to: a variable by name, a car or ball by serial, a goal by index, or
  // a list's members as they were when it was handed out.
  struct Entry {
    std::string name;
    std::uint64_t target = 0;
    std::vector<std::uint64_t> members;
    Console::Variable* variable = nullptr;  // a variable's, found once: variables stay
    // The SDK operation that handed it out ("CVarManagerWrapper::getCvar"), for a message.
    std::string_view from;
  };

  // A live handle, its references and its entry.
  struct Held {
    pluginsdk::ObjectRef ref;
    int references = 0;
    const Entry* entry = nullptr;
  };

  // A new handle and its entry, for the caller to fill in. The entry is valid until the next
  // add.
  struct Added {
    pluginsdk::ObjectRef ref;
    Entry& entry;
  };

  // Hands out a new handle of `kind` with one reference, handed out by the operation `from`
  // (text of static storage); its entry is otherwise empty (no name, no members, target 0, no
  // variable).
  Added add(pluginsdk::HandleKind kind, std::string_view from = {}) {
    std::size_t index = slots_.size();
    if (freeSlots_.empty()) {
      slots_.emplace_back();
    } else {
      index = freeSlots_.back();
      freeSlots_.pop_back();
    }
    Slot& slot = slots_[index];
    slot.kind = kind;
    slot.references = 1;
    slot.id = (std::uint64_t{slot.generation} << 32) | (index + 1);
    Entry& entry = slot.entry;
    entry.name.clear();
    entry.target = 0;
    entry.members.clear();
    entry.variable = nullptr;
    entry.from = from;
    return {{kind, slot.id}, entry};
  }

  // The entry of `ref` while it is a live handle of its kind; else null.
  const Entry* find(pluginsdk::ObjectRef ref) const {
    const Slot* slot = live(ref.id);
    return slot != nullptr && slot->kind == ref.kind ? &slot->entry : nullptr;
  }

  // One more reference to the live handle `id`; nothing for an id that is not live.
  void retain(std::uint64_t id) {
    if (Slot* slot = live(id)) ++slot->references;
  }

  // One reference fewer to the live handle `id`, freeing its slot with the last; nothing for
  // an id that is not live (one released before, even if its slot holds another handle now).
  void release(std::uint64_t id) {
    Slot* slot = live(id);
    if (slot != nullptr && --slot->references == 0) freeSlot(*slot);
  }

  // References held right now, over all handles.
  int liveReferences() const;
  // Every live handle, in slot order; valid until the next add or release.
  std::vector<Held> held() const;

  // The references held right now by handle id, given up: every handle is freed, so none of
  // those ids is live again. For a caller that takes over what is still held.
  std::map<std::uint64_t, int> takeReferences();

 private:
  struct Slot {
    Entry entry;
    pluginsdk::HandleKind kind = pluginsdk::HandleKind::CVar;
    int references = 0;  // 0: a free slot
    std::uint32_t generation = 0;
    std::uint64_t id = 0;
  };

  // The slot of the live handle `id`; null when `id` is no live handle.
  const Slot* live(std::uint64_t id) const {
    const std::uint64_t index = (id & 0xffffffffu) - 1;
    if (index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[index];
    return slot.references > 0 && slot.id == id ? &slot : nullptr;
  }
  Slot* live(std::uint64_t id) {
    return const_cast<Slot*>(static_cast<const HandleTable*>(this)->live(id));
  }

  // Frees `slot`: its handle's id is never live again, and the next add may reuse it.
  void freeSlot(Slot& slot) {
    slot.references = 0;
    ++slot.generation;
    freeSlots_.push_back(static_cast<std::uint32_t>((slot.id & 0xffffffffu) - 1));
  }

  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
};

}  // namespace sim
