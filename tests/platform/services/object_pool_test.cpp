/*
 * Checks that a pool hands out clones of a template and takes them back for reuse. Waking the pool
 * makes the preloaded clones; Get activates a resting one or makes another, and Release switches
 * it off and parks it under the pool. The tests follow clones by pointer, object count and the
 * pool's two counters, and read refusals from the captured log.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/services/object_pool.h"

namespace sm {
namespace {

// Counts its enables, to see pooled clones come back to life.
class Lifecycle : public Component {
  SM_COMPONENT(Lifecycle, Component)
  int enables = 0, awakes = 0;
  // Runs once in a clone's life, while OnEnable runs at each activation, so comparing the two
  // counters tells a reused clone from a new one.
  void Awake() override { ++awakes; }
  void OnEnable() override { ++enables; }
};

struct Pool : ::testing::Test {
  World world{WorldSettings{.inMemorySettings = true}};
  Object* tpl = world.CreateTemplate("bullet");
  ObjectPool* pool = nullptr;
  void SetUp() override {
    tpl->AddComponent<Lifecycle>();
    // Position and scale differ from the defaults, so a check can tell a clone placed like the
    // template from one merely reset.
    tpl->transform()->SetLocalPosition({0, 1, 0});
    tpl->transform()->SetLocalScale(Vec3(2));
    Object* o = world.CreateObject("pool");
    o->SetActive(false);  // fields are set before it wakes, as content would
    pool = o->AddComponent<ObjectPool>();
    pool->prefab = tpl;
    pool->preload = 2;
    o->SetActive(true);
  }
};

TEST_F(Pool, ReleasedClonesAreReusedNotRemade) {
  EXPECT_EQ(pool->restingCount(), 2) << "prewarmed";
  size_t objects = world.objectCount();
  Object* a = pool->Get();
  Object* b = pool->Get();
  EXPECT_EQ(world.objectCount(), objects) << "both came from the prewarmed ones";
  EXPECT_TRUE(a->activeSelf());
  EXPECT_EQ(a->transform()->position(), Vec3(0, 1, 0)) << "the template's placement";
  EXPECT_EQ(a->transform()->localScale(), Vec3(2));

  pool->Release(a);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(a->transform()->parent(), pool->transform()) << "parked under the pool";
  // Spoils the scale while the clone rests, to prove that Get restores it on the way out.
  a->transform()->SetLocalScale(Vec3(9));
  Object* again = pool->Get(Vec3(5, 0, 0), math::AngleAxis(90, math::UP));
  EXPECT_EQ(again, a);
  EXPECT_EQ(again->transform()->parent(), nullptr);
  EXPECT_NEAR(glm::distance(again->transform()->position(), Vec3(5, 0, 0)), 0, 1e-6f);
  EXPECT_EQ(again->transform()->localScale(), Vec3(2)) << "scale reset to the template's";
  EXPECT_EQ(again->GetComponent<Lifecycle>()->awakes, 1);
  EXPECT_EQ(again->GetComponent<Lifecycle>()->enables, 3) << "enabled at prewarm, then at each hand-out";
  EXPECT_EQ(pool->spawnedCount(), 2);
  (void)b;

  // Both clones are out at this point, so the pool has nothing resting and must make one.
  Object* fresh = pool->Get(pool->transform());
  EXPECT_EQ(world.objectCount(), objects + 1) << "a third clone had to be made";
  EXPECT_EQ(fresh->transform()->parent(), pool->transform());
  EXPECT_EQ(fresh->transform()->localPosition(), Vec3(0, 1, 0)) << "local placement kept under the parent";
}

TEST_F(Pool, DelayedReleaseAndReleaseAll) {
  Object* a = pool->Get();
  Object* b = pool->Get();
  pool->Release(a, 0.1f);
  // One step of 0.06 s is short of the 0.1 s delay and two make 0.12 s, so the release falls in
  // the second step.
  world.Step(0.06f);
  EXPECT_TRUE(pool->IsSpawned(a));
  world.Step(0.06f);
  EXPECT_FALSE(pool->IsSpawned(a));
  EXPECT_TRUE(pool->IsSpawned(b));
  EXPECT_EQ(pool->Get(), a) << "the released one is handed out again";
  pool->ReleaseAll();
  EXPECT_EQ(pool->spawnedCount(), 0);
  EXPECT_EQ(pool->restingCount(), 2);
}

TEST_F(Pool, CapacityFailsOrRecyclesTheOldest) {
  pool->capacity = 2;
  Object* first = pool->Get();
  pool->Get();
  LogCapture log;
  EXPECT_EQ(pool->Get(), nullptr);
  EXPECT_EQ(log.Count("at its capacity of 2"), 1);
  // The pool is still full. Recycling makes the same call succeed by taking back a clone instead
  // of refusing.
  pool->recycle = true;
  EXPECT_EQ(pool->Get(), first) << "the oldest handed-out clone is taken back";
}

TEST_F(Pool, DestroyedClonesAreForgottenAndForeignObjectsRefused) {
  Object* a = pool->Get();
  world.Destroy(a);
  world.Step(0.02f);
  EXPECT_EQ(pool->spawnedCount(), 0);
  // Two were preloaded; the destroyed one counts neither as spawned nor as resting, which leaves
  // one.
  EXPECT_EQ(pool->restingCount(), 1);
  LogCapture log;
  Object* stranger = world.CreateObject("stranger");
  pool->Release(stranger);
  EXPECT_TRUE(stranger->activeSelf());
  EXPECT_EQ(log.Count("is not one of its clones"), 1);

  pool->prefab.reset();
  EXPECT_NE(pool->Get(), nullptr) << "a resting clone needs no template";
  EXPECT_EQ(pool->Get(), nullptr);
  // Exactly one message: the first Get was served from the resting clone without complaint, and
  // just the second needed the template.
  EXPECT_EQ(log.Count("has no template"), 1);
}

}  // namespace
}  // namespace sm
