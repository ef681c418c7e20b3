// Counts every call of the C allocator (malloc, calloc, realloc and the aligned forms), for libraries that allocate
// beside operator new (the sound library). Preloaded into frame_allocs, which then reports steady-play mallocs too:
//   LD_PRELOAD=build/bench/app/libsm_malloc_count.so build/bench/app/frame_allocs
// operator new allocates through malloc as well, so these counts include the operator-new ones.
#include <stdatomic.h>
#include <stddef.h>
#include <stdint.h>

extern void* __libc_malloc(size_t);
extern void* __libc_calloc(size_t, size_t);
extern void* __libc_realloc(void*, size_t);
extern void* __libc_memalign(size_t, size_t);

static atomic_uint_fast64_t g_count;
static void (*_Atomic g_hook)(size_t);

static void Count(size_t n) {
  atomic_fetch_add_explicit(&g_count, 1, memory_order_relaxed);
  void (*hook)(size_t) = atomic_load_explicit(&g_hook, memory_order_relaxed);
  if (hook) hook(n);
}

/// Calls of the allocator since the process started.
uint64_t sm_malloc_count(void) { return atomic_load_explicit(&g_count, memory_order_relaxed); }
/// Called with the size of every counted call while set (NULL: none); it may allocate (not re-entered then).
void sm_set_malloc_hook(void (*hook)(size_t)) { atomic_store_explicit(&g_hook, hook, memory_order_relaxed); }

void* malloc(size_t n) {
  Count(n);
  return __libc_malloc(n);
}
void* calloc(size_t k, size_t n) {
  Count(k * n);
  return __libc_calloc(k, n);
}
void* realloc(void* p, size_t n) {
  Count(n);
  return __libc_realloc(p, n);
}
void* memalign(size_t a, size_t n) {
  Count(n);
  return __libc_memalign(a, n);
}
void* aligned_alloc(size_t a, size_t n) {
  Count(n);
  return __libc_memalign(a, n);
}
int posix_memalign(void** out, size_t a, size_t n) {
  Count(n);
  void* p = __libc_memalign(a, n);
  if (!p) return 12;  // ENOMEM
  *out = p;
  return 0;
}
