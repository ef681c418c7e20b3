#include "platform/core/handle.h"

#include <cassert>

namespace sm {
namespace {
std::vector<uint32_t>& FreeList() {
  static std::vector<uint32_t> list;
  return list;
}
size_t g_live = 0;
}  // namespace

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
  }
  s[index].entity = e;
  ++g_live;
  return {index, s[index].generation};
}

void HandleTable::Release(Handle h) {
  auto& s = slots_;
  assert(h.index != 0 && h.index < s.size() && s[h.index].generation == h.generation);
  s[h.index].entity = nullptr;
  // Generation 0 is skipped so that a default Handle never matches a slot.
  if (++s[h.index].generation == 0) s[h.index].generation = 1;
  FreeList().push_back(h.index);
  --g_live;
}

size_t HandleTable::LiveCount() { return g_live; }

}  // namespace sm
