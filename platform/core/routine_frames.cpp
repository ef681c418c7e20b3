#include <new>

#include "platform/core/routine.h"

namespace sm {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool RECYCLE = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool RECYCLE = false;
#else
constexpr bool RECYCLE = true;
#endif
#else
constexpr bool RECYCLE = true;
#endif

constexpr std::size_t GRAIN = 64;
constexpr std::size_t CLASSES = 64;  // frames up to 4 KiB are kept

// A kept frame holds the link to the next one of its class.
struct FreeFrame {
  FreeFrame* next;
};
FreeFrame* g_free[CLASSES] = {};

std::size_t ClassOf(std::size_t size) { return (size + GRAIN - 1) / GRAIN; }

}  // namespace

void* RoutineFrames::Allocate(std::size_t size) {
  const std::size_t c = ClassOf(size);
  if (!RECYCLE || c >= CLASSES) return ::operator new(size);
  if (FreeFrame* f = g_free[c]) {
    g_free[c] = f->next;
    return f;
  }
  // Every frame of a class gets the class's full size, so any of them can serve the next request of that class.
  return ::operator new(c * GRAIN);
}

void RoutineFrames::Free(void* frame, std::size_t size) noexcept {
  const std::size_t c = ClassOf(size);
  if (!RECYCLE || c >= CLASSES) {
    ::operator delete(frame);
    return;
  }
  auto* f = static_cast<FreeFrame*>(frame);
  f->next = g_free[c];
  g_free[c] = f;
}

}  // namespace sm
