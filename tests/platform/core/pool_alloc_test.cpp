// Linked with the bench allocation counter: steady reuse must allocate nothing.
#include <gtest/gtest.h>

#include <vector>

#include "bench/support/alloc_counter.h"
#include "platform/core/log.h"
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

// A component whose first use allocates a buffer, which Preallocate makes ahead.
struct Trail : Component {
  SM_COMPONENT(Trail, Component)
  int points = 64;
  std::vector<Vec3> buffer;
  int preallocated = 0;
  static void Reflect(TypeBuilder<Trail>& t) { t.Field<&Trail::points>("points"); }
  void Preallocate() override {
    ++preallocated;
    buffer.reserve(size_t(points));
  }
  void Start() override { buffer.resize(size_t(points)); }
};

TEST(PoolAllocations, PrefilledClonesSpawnWithoutAllocatingAndRunningOutIsCountedAndLoggedOnce) {
#if defined(SM_VALIDATE_FRAMES)
  GTEST_SKIP() << "the frame validation of this build writes its report into strings every frame";
#endif
  World world(test::Headless());
  Object* tmpl = world.CreateTemplate("trail");
  tmpl->AddComponent<Trail>();
  world.CreateTemplate("tip", tmpl->transform())->AddComponent<Trail>()->points = 8;
  EXPECT_EQ(world.Prefill(*tmpl, 3), 3);
  EXPECT_EQ(world.Prefill(*tmpl, 3), 0) << "three wait already";
  EXPECT_EQ(world.parkedCount(), 3u);

  LogCapture log;
  std::vector<Object*> spawned;
  spawned.reserve(4);
  const uint64_t before = bench::AllocationCount();
  for (int i = 0; i < 3; ++i) spawned.push_back(world.Spawn(*tmpl, {float(i), 0, 0}, math::IDENTITY));
  world.Step(0.02f);  // their Start hooks fill the buffers Preallocate reserved
  for (Object* o : spawned) world.Despawn(o);
  world.Step(0.02f);
  EXPECT_EQ(bench::AllocationCount() - before, 0u);
  for (Object* o : spawned) {
    const Trail* t = o->GetComponent<Trail>();
    EXPECT_EQ(t->preallocated, 1) << "once, before the first spawn";
    EXPECT_EQ(t->buffer.size(), 64u) << "started as a fresh clone would";
  }
  EXPECT_EQ(world.poolMisses(), 0u);
  EXPECT_EQ(log.Count("made ahead"), 0);

  // Four at once: the fourth is made fresh, counted and logged; a fifth is counted, not logged again.
  for (int i = 0; i < 5; ++i) world.Spawn(*tmpl, {0, 0, 0}, math::IDENTITY);
  EXPECT_EQ(world.poolMisses(), 2u);
  EXPECT_EQ(log.Count("all 3 clones of 'trail' made ahead are in use"), 1);
}

}  // namespace
}  // namespace sm
