#include "platform/physics/bullet_memory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <mutex>
#include <new>

#include "platform/core/assert.h"

namespace sm {
namespace {

// Bullet frees and remakes small blocks all the time in play: a broadphase proxy and two tree nodes each time a
// collision object enters the world, the shapes and objects of colliders that come and go. Blocks up to MAX_SMALL
// bytes are kept when freed, by size, and handed out again, so that steady play allocates nothing; Bullet's own
// state does not change (only where its objects live), so neither does the simulation.
constexpr std::align_val_t ALIGN{16};
constexpr size_t HEADER = 16;  // the block's size class, keeping the payload 16-byte aligned
constexpr size_t STEP = 16;
constexpr size_t CLASSES = 32;  // sizes up to 512 bytes
#if defined(__SANITIZE_ADDRESS__)
constexpr int KEEP = 0;  // let AddressSanitizer see every use after free
#else
constexpr int KEEP = 1024;  // per size class; more is freed
#endif

struct FreeBlock {
  FreeBlock* next;
};

struct Recycled {
  std::mutex lock;
  FreeBlock* heads[CLASSES] = {};
  int counts[CLASSES] = {};
};
constinit Recycled g_recycled;

void* Allocate(size_t size, int alignment) {
  // Bullet asks for 16 everywhere; a larger one could not be freed with the matching alignment below.
  SM_ASSERT(alignment > 0 && size_t(alignment) <= size_t(ALIGN), "Bullet asked for an alignment above 16");
  (void)alignment;
  const size_t cls = size ? (size - 1) / STEP : 0;
  if (cls < CLASSES) {
    std::lock_guard<std::mutex> hold(g_recycled.lock);
    if (FreeBlock* b = g_recycled.heads[cls]) {
      g_recycled.heads[cls] = b->next;
      --g_recycled.counts[cls];
      return b;
    }
  }
  char* raw = static_cast<char*>(::operator new(HEADER + (cls < CLASSES ? (cls + 1) * STEP : size), ALIGN));
  *reinterpret_cast<size_t*>(raw) = cls;
  return raw + HEADER;
}

void* AllocateUnaligned(size_t size) { return Allocate(size, int(ALIGN)); }

void Free(void* p) {
  if (!p) return;
  char* raw = static_cast<char*>(p) - HEADER;
  const size_t cls = *reinterpret_cast<const size_t*>(raw);
  if (cls < CLASSES) {
    std::lock_guard<std::mutex> hold(g_recycled.lock);
    if (g_recycled.counts[cls] < KEEP) {
      auto* b = static_cast<FreeBlock*>(p);
      b->next = g_recycled.heads[cls];
      g_recycled.heads[cls] = b;
      ++g_recycled.counts[cls];
      return;
    }
  }
  ::operator delete(raw, ALIGN);
}

}  // namespace

void ReserveBulletMemory(size_t size, int count) {
  RouteBulletMemory();
  const size_t cls = size ? (size - 1) / STEP : 0;
  if (cls >= CLASSES) return;
  for (int i = 0; i < count; ++i) {
    char* raw = static_cast<char*>(::operator new(HEADER + (cls + 1) * STEP, ALIGN));
    *reinterpret_cast<size_t*>(raw) = cls;
    Free(raw + HEADER);
  }
}

void RouteBulletMemory() {
  static const bool done = [] {
    btAlignedAllocSetCustom(&AllocateUnaligned, &Free);
    btAlignedAllocSetCustomAligned(&Allocate, &Free);
    return true;
  }();
  (void)done;
}

}  // namespace sm
