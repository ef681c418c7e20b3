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
  static void Reflect(TypeBuilder<Spark>& t) { t.Field<&Spark::label>("label").Field<&Spark::self>("self"); }
  void OnEnable() override { StartRoutine(Pause()); }
};

TEST(PoolAllocations, AWarmSpawnDespawnCycleAllocatesNothing) {
  World world(test::Headless());
  Object* tmpl = world.CreateTemplate("spark");
  world.CreateTemplate("trail", tmpl->transform())->AddComponent<Spark>();
  tmpl->AddComponent<Spark>()->self = tmpl->GetComponent<Spark>();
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
#if defined(__SANITIZE_ADDRESS__)
  // Routine frames go to the heap under AddressSanitizer: one per spark, four per cycle, and nothing else.
  EXPECT_EQ(allocations, 20u * 4u);
#else
  EXPECT_EQ(allocations, 0u);
#endif
  EXPECT_EQ(world.parkedCount(), 2u);
}

}  // namespace
}  // namespace sm
