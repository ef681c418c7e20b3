/*
 * Hands out and takes back the slots behind weak handles. Acquire reuses the most recently freed
 * slot or grows the table, and Release moves the slot's generation on so that old handles stop
 * matching. The slots, free list and live count must change in step, which Validate cross-checks.
 */
#include "platform/core/handle.h"

#include "platform/core/assert.h"

namespace sm {
namespace {
// A function-local static is built on first use, so an Entity created during another file's static
// initialisation can already use it.
std::vector<uint32_t>& FreeList() {
  static std::vector<uint32_t> list;
  return list;
}
size_t g_live = 0;
}  // namespace

// Only stores the pointer: Entity's constructor calls this before the derived parts of the object
// exist.
Handle HandleTable::Acquire(Entity* e) {
  auto& s = slots_;
  if (s.empty()) s.emplace_back();  // slot 0: index 0 means none
  auto& free = FreeList();
  uint32_t index;
  if (!free.empty()) {
    index = free.back();
    free.pop_back();
  } else {
    index = uint32_t(s.size());
    s.emplace_back();
    // Every slot may be free at once: the free list grows with the table, so that Release never allocates.
    if (free.capacity() < s.capacity()) free.reserve(s.capacity());
  }
  s[index].entity = e;
  ++g_live;
  return {index, s[index].generation};
}

void HandleTable::Release(Handle h) {
  auto& s = slots_;
  SM_ASSERT(h.index != 0 && h.index < s.size() && s[h.index].generation == h.generation,
            "an entity released a handle that is not its live one");
  // Releasing {5, 1} leaves slot 5 at generation 2, so Get({5, 1}) still gives nullptr after the
  // slot is next reused.
  s[h.index].entity = nullptr;
  // Generation 0 is skipped so that a default Handle never matches a slot.
  if (++s[h.index].generation == 0) s[h.index].generation = 1;
  FreeList().push_back(h.index);
  --g_live;
}

size_t HandleTable::LiveCount() { return g_live; }

std::string HandleTable::Validate() {
  const auto& s = slots_;
  if (s.empty()) return g_live == 0 && FreeList().empty() ? std::string() : "handles: entities live without a table";
  if (s[0].entity) return "handles: slot 0 (none) holds an entity";
  std::vector<uint8_t> onFreeList(s.size(), 0);
  for (uint32_t i : FreeList()) {
    if (i == 0 || i >= s.size()) return "handles: the free list names slot " + std::to_string(i) + " out of the table";
    // The post-increment reads 0 at the first sighting and nonzero at a repeat.
    if (onFreeList[i]++) return "handles: slot " + std::to_string(i) + " is on the free list twice";
    if (s[i].entity) return "handles: slot " + std::to_string(i) + " is on the free list but holds an entity";
  }
  size_t live = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i].generation == 0) return "handles: slot " + std::to_string(i) + " has generation 0";
    if (s[i].entity) {
      ++live;
      if (s[i].entity->handle() != Handle{uint32_t(i), s[i].generation})
        return "handles: slot " + std::to_string(i) + " holds an entity whose handle is another";
    } else if (!onFreeList[i]) {
      // Such a slot could never be handed out again.
      return "handles: slot " + std::to_string(i) + " is neither live nor free";
    }
  }
  if (live != g_live) return "handles: " + std::to_string(live) + " live slots, counted " + std::to_string(g_live);
  return {};
}

}  // namespace sm
