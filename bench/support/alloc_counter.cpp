/*
 * Routes the global allocation operators through two helpers that count the request, pass its size
 * to an optional hook and then take memory from the C heap. The throwing forms add a null check
 * that raises bad_alloc, while the nothrow forms hand the null back. Counting comes before
 * allocating, so a failed request is counted too.
 */
#include "bench/support/alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// The replacements pair malloc and aligned_alloc with free on purpose; g++ cannot see that once new is inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {

// Constant-initialized, so it is ready even when another file's static initializer allocates
// before main.
std::atomic<uint64_t> g_allocations{0};
std::atomic<sm::bench::AllocationHook> g_hook{nullptr};

void Count(std::size_t n) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  // The pointer is loaded once into a local, so a hook cleared by another thread between the test
  // and the call cannot become a null call.
  if (auto hook = g_hook.load(std::memory_order_relaxed)) hook(n);
}

void* Allocate(std::size_t n) noexcept {
  Count(n);
  // malloc(0) may return null, which OrThrow would mistake for exhausted memory, so a zero-byte
  // request asks for one byte.
  return std::malloc(n ? n : 1);
}

void* AllocateAligned(std::size_t n, std::align_val_t align) noexcept {
  Count(n);
  const std::size_t a = static_cast<std::size_t>(align);
  // aligned_alloc wants a size that is a non-zero multiple of the alignment.
  const std::size_t size = n ? n : 1;
  // Rounds up to the next multiple: 100 bytes at alignment 64 gives 163 / 64 * 64 = 128.
  return std::aligned_alloc(a, (size + a - 1) / a * a);
}

void* OrThrow(void* p) {
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

uint64_t sm::bench::AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }
void sm::bench::SetAllocationHook(AllocationHook hook) { g_hook.store(hook, std::memory_order_relaxed); }

void* operator new(std::size_t n) { return OrThrow(Allocate(n)); }
void* operator new[](std::size_t n) { return OrThrow(Allocate(n)); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) { return OrThrow(AllocateAligned(n, a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return OrThrow(AllocateAligned(n, a)); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return AllocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return AllocateAligned(n, a);
}

// Memory from malloc and aligned_alloc is released the same way, so the deletes ignore size and
// alignment; free accepts null.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
