// Bullet's memory comes from operator new, so the allocation counter linked into this binary sees it, and the small
// blocks colliders take come back to them: colliders switched on and off, or spawned from a prefilled pool, in a
// warm world allocate nothing.
#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "tests/platform/physics/physics_fixture.h"

namespace sm::test {
namespace {

using sm::bench::AllocationCount;

class BulletMemory : public PhysicsFixture {
 protected:
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
    // This build frees Bullet's blocks at once so that the sanitizer sees every use after free.
    if (recycles) GTEST_SKIP() << "Bullet's freed blocks are not kept under AddressSanitizer";
#endif
    (void)physics();  // the first physics world routes Bullet's memory
  }
  bool recycles = true;
};

class BulletRouting : public BulletMemory {
 protected:
  BulletRouting() { recycles = false; }
};

TEST_F(BulletRouting, BulletAllocationsAreOperatorNewCalls) {
  const uint64_t before = AllocationCount();
  void* big = btAlignedAlloc(4096, 16);
  EXPECT_EQ(AllocationCount() - before, 1u) << "a Bullet allocation is counted";
  EXPECT_EQ(reinterpret_cast<uintptr_t>(big) % 16, 0u);
  btAlignedFree(big);
}

TEST_F(BulletMemory, ColliderSwitchedOnAndOffAllocatesNothingOnceWarm) {
  Floor();
  SphereCollider* sphere = SphereAt({0, 2, 0})->GetComponent<SphereCollider>();
  BoxCollider* box = BoxAt({3, 2, 0}, Vec3(1))->GetComponent<BoxCollider>();
  Frames(2);
  sphere->SetEnabled(false);
  box->SetEnabled(false);
  Frames(2);
  const uint64_t before = AllocationCount();
  for (int i = 0; i < 20; ++i) {
    sphere->SetEnabled(true);
    box->SetEnabled(true);
    Frames(1);
    box->SetEnabled(false);
    sphere->SetEnabled(false);
    Frames(1);
  }
  EXPECT_EQ(AllocationCount() - before, 0u);
  EXPECT_EQ(physics().colliderCount(), 1);
}

TEST_F(BulletMemory, PrefilledClonesTakeTheirCollidersWithoutAllocating) {
  Floor();
  Object* original = SphereAt({0, 5, 0}, 0.3f, "Original");
  constexpr int COUNT = 6;
  ASSERT_EQ(world.Prefill(*original, COUNT), COUNT);
  Frames(2);
  std::vector<Object*> live;
  live.reserve(COUNT);
  const uint64_t before = AllocationCount();
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < COUNT; ++i) {
      live.push_back(world.Spawn(*original, {float(i), 1, 0}, Quat(1, 0, 0, 0)));
    }
    Frames(2);
    EXPECT_EQ(physics().colliderCount(), 2 + COUNT);
    for (Object* o : live) world.Despawn(o);
    live.clear();
    Frames(1);
  }
  EXPECT_EQ(AllocationCount() - before, 0u);
  EXPECT_EQ(world.poolMisses(), 0u);
}

}  // namespace
}  // namespace sm::test
