// Linked with the bench allocation counter: steady reuse must allocate nothing.
#include <gtest/gtest.h>

#include "bench/support/alloc_counter.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

Routine Pause() { co_await WaitSeconds{0.01f}; }

struct Spark : Component {
  SM_COMPONENT(Spark, Component)
  std::string label = "spark";
  Ref<Spark> self;
  bool pulse = false;  // starts a routine whenever enabled
  static void Reflect(TypeBuilder<Spark>& t) {
    t.Field<&Spark::label>("label").Field<&Spark::self>("self").Field<&Spark::pulse>("pulse");
  }
  void OnEnable() override {
    if (pulse) StartRoutine(Pause());
  }
};

// Allocations of 20 spawn-despawn cycles of two trees (one under a live parent, one at the root), after two cycles
// have warmed the pool.
uint64_t WarmCycleAllocations(bool pulse) {
  World world(test::Headless());
  Object* tmpl = world.CreateTemplate("spark");
  world.CreateTemplate("trail", tmpl->transform())->AddComponent<Spark>()->pulse = pulse;
  Spark* head = tmpl->AddComponent<Spark>();
  head->self = head;
  head->pulse = pulse;
  Object* holder = world.CreateObject("holder");
  auto cycle = [&] {
    Object* a = world.Spawn(*tmpl, {1, 0, 0}, math::IDENTITY, holder->transform());
    Object* b = world.Spawn(*tmpl, {2, 0, 0}, math::IDENTITY);
    world.Step(0.02f);
    world.Despawn(a);
    world.Despawn(b);
    world.Step(0.02f);
  };
  cycle();
  cycle();
  const uint64_t before = bench::AllocationCount();
  for (int i = 0; i < 20; ++i) cycle();
  const uint64_t allocations = bench::AllocationCount() - before;
  EXPECT_EQ(world.parkedCount(), 2u);
  return allocations;
}

TEST(PoolAllocations, AWarmSpawnDespawnCycleAllocatesNothing) {
#if defined(SM_VALIDATE_FRAMES)
  GTEST_SKIP() << "the frame validation of this build writes its report into strings every frame";
#endif
  EXPECT_EQ(WarmCycleAllocations(false), 0u);
}

TEST(PoolAllocations, RoutinesOfReusedClonesAllocateNothing) {
#if defined(__SANITIZE_ADDRESS__) || defined(SM_VALIDATE_FRAMES)
  GTEST_SKIP() << "routine frames come from the heap under AddressSanitizer";
#endif
  EXPECT_EQ(WarmCycleAllocations(true), 0u);
}

}  // namespace
}  // namespace sm
