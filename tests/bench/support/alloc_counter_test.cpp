// The benches' allocation counter sees every form of operator new, so "0 allocations per frame" has no blind spot
// (aligned arrays, nothrow allocations).
#include <gtest/gtest.h>

#include <new>

#include "bench/support/alloc_counter.h"

namespace sm::bench {
namespace {

struct alignas(64) Wide {
  float lanes[16];
};

// The compiler may drop a new/delete pair whose memory nobody looks at; this one is looked at.
void* volatile g_seen = nullptr;
template <class T>
T* Seen(T* p) {
  g_seen = p;
  return p;
}

TEST(AllocationCounter, CountsEveryFormOfOperatorNew) {
  struct Case {
    const char* form;
    void (*allocate)();
  } cases[] = {
      {"new T", [] { delete Seen(new int(1)); }},
      {"new T[]", [] { delete[] Seen(new int[3]); }},
      {"nothrow new T", [] { delete Seen(new (std::nothrow) int(1)); }},
      {"nothrow new T[]", [] { delete[] Seen(new (std::nothrow) int[3]); }},
      {"aligned new T", [] { delete Seen(new Wide); }},
      {"aligned new T[]", [] { delete[] Seen(new Wide[3]); }},
      {"aligned nothrow new T", [] { delete Seen(new (std::nothrow) Wide); }},
      {"aligned nothrow new T[]", [] { delete[] Seen(new (std::nothrow) Wide[3]); }},
      {"operator new(size)", [] { ::operator delete(Seen(::operator new(0))); }},
      {"operator new(size, align)", [] {
         void* p = Seen(::operator new(100, std::align_val_t(256)));
         EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 256, 0u);
         ::operator delete(p, std::align_val_t(256));
       }},
  };
  for (const Case& c : cases) {
    const uint64_t before = AllocationCount();
    c.allocate();
    EXPECT_EQ(AllocationCount() - before, 1u) << c.form;
  }
}

TEST(AllocationCounter, AlignedObjectsAreAligned) {
  Wide* w = Seen(new Wide[5]);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(reinterpret_cast<uintptr_t>(&w[i]) % alignof(Wide), 0u);
  delete[] w;
}

}  // namespace
}  // namespace sm::bench
