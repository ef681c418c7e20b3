/*
 * Checks how ObjectErupt hands out pooled clones over time, in a headless world stepped by hand in
 * 0.01 s frames. The fixture wires the erupter to a pool, a template and a target, and routes the
 * spawn sound into a pitch counter, so the number of spawns is read from the pitch. Record steps
 * the clock and turns each rise of that counter into a time. The tests compare those times with
 * the pool's counts and with what becomes of a clone on arrival: homing clones from Erupt are
 * destroyed, arc clones from Spread go back to the pool.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PelluxRunTime/effects/audio_node.h"
#include "PelluxRunTime/effects/rising_pitch.h"
#include "PelluxRunTime/spawn/object_erupt.h"
#include "platform/audio/clip_synth.h"
#include "platform/core/object.h"
#include "platform/services/object_pool.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

struct EruptTest : ::testing::Test {
  World world{test::Headless()};
  Object* coin = world.CreateTemplate("coin");
  ObjectPool* pool = world.CreateObject("pool")->AddComponent<ObjectPool>();
  Transform* target = world.CreateObject("target")->transform();
  Object* erupterObject = world.CreateObject("erupter");
  ObjectErupt* erupt = erupterObject->AddComponent<ObjectErupt>();
  RisingPitch* counter = nullptr;
  static constexpr float DT = 0.01f;

  EruptTest() {
    pool->prefab = coin;
    erupt->objectPool = pool;
    erupt->target = target;
    target->SetPosition({100, 0, 0});  // far: no homing clone arrives during a test unless moved
    // The spawn sound doubles as a counter of spawns: every one steps the pitch up by 0.1.
    world.GetSystem<AudioSystem>().SetOutput(AudioOutput::Silent);
    erupterObject->AddComponent<AudioSource>()->playOnAwake = false;
    counter = erupterObject->AddComponent<RisingPitch>();
    // With an increment of 1 from a start of 0, the pitch is itself the spawn count. The wide
    // range and the long reset delay keep it from being clamped or reset within the few seconds a
    // test runs.
    counter->pitchRange = {0, 1000};
    counter->pitch = 0;
    counter->increasement = 1;
    counter->resetDelay = 1000;
    auto* node = erupterObject->AddComponent<AudioNode>();
    node->audioClip = AudioClipRef(SynthBloop());
    erupt->audioCom = node;
  }
  [[nodiscard]] int spawns() const { return int(std::lround(counter->pitch)); }
  // Steps `s` seconds and returns the clock times at which spawns happened.
  std::vector<double> Record(float s) {
    std::vector<double> at;
    // Rounded, because a float quotient such as 0.7 / 0.01 may fall just below 70 and truncation
    // would lose a frame.
    for (int i = 0, n = int(std::lround(s / DT)); i < n; ++i) {
      int before = spawns();
      world.Step(DT);
      // A frame with several spawns adds its end time once for each, so the size of the result is
      // the number of spawns.
      for (int k = before; k < spawns(); ++k) at.push_back(world.clock().time);
    }
    return at;
  }
};

TEST_F(EruptTest, EruptSpawnsOneAtOnceAndOneMorePerDelay) {
  struct Row {
    int count;
    std::vector<double> offsets;  // seconds after the first spawn
  };
  // The count is a total with a floor of two: Erupt(1) still gives two spawns, the same as
  // Erupt(2), while Erupt(3) gives three.
  const Row rows[] = {{3, {0, 0.2, 0.4}}, {1, {0, 0.2}}, {2, {0, 0.2}}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "Erupt(" << r.count << ", 0.2)");
    // Takes back the previous row's clones, so that spawnedCount below counts this row alone. It
    // must also cope with the first row, where nothing has erupted yet.
    erupt->RemoveSpawnGroup();
    counter->pitch = 0;
    double t0 = world.clock().time;
    erupt->Erupt(r.count, 0.2f);
    // Runs past 0.6 s, where an unwanted fourth spawn of the first row would show up.
    std::vector<double> at = Record(0.7f);  // before the first clone can arrive and be destroyed
    ASSERT_EQ(at.size(), r.offsets.size());
    EXPECT_NEAR(at[0] - t0, DT, 1e-6) << "the first leaves in the first frame";
    // Later spawns are measured from the call to Erupt, not from the first spawn, which itself
    // comes one frame after the call.
    for (size_t i = 1; i < at.size(); ++i) EXPECT_NEAR(at[i] - t0, r.offsets[i], 1e-4);
    EXPECT_EQ(pool->spawnedCount(), int(r.offsets.size())) << "pooled clones, still on their way";
  }
}

TEST_F(EruptTest, HomingClonesGoUnderTheGroupReachTheTargetAndAreDestroyed) {
  target->SetPosition({2, 0, 0});
  erupt->Erupt(0, 0.25f);  // endless
  world.Step(DT);
  ASSERT_TRUE(erupt->spawnGroup);
  EXPECT_EQ(erupt->spawnGroup->name, "ObjectSpawnGroup");
  EXPECT_EQ(erupt->spawnGroup->transform()->parent(), nullptr);
  ASSERT_EQ(erupt->spawnGroup->transform()->childCount(), 1);
  Object* first = erupt->spawnGroup->transform()->GetChild(0)->gameObject();
  // A raw pointer could not tell that its object is gone; the Ref turns false once the clone is
  // destroyed.
  Ref<Object> firstRef(first);
  Record(2);
  EXPECT_FALSE(firstRef) << "destroyed on arrival, not pooled";
  // 2.01 s at one spawn per 0.25 s gives about nine, so 8 leaves some slack.
  EXPECT_GE(spawns(), 8) << "still erupting";
  erupt->RemoveSpawnGroup();
  int n = spawns();
  Record(1);
  EXPECT_EQ(spawns(), n) << "no spawn after the removal";
}

TEST_F(EruptTest, SpreadSendsItsObjectsWithinHalfASecondAlongArcsBackToThePool) {
  target->SetPosition({0, 0, 6});
  erupt->Spread(5, 99);
  // Half a second plus one frame, so a spawn due right at the end of the half second is still
  // counted.
  std::vector<double> at = Record(0.51f);
  EXPECT_EQ(at.size(), 5u) << "all five within half a second, the second argument unused";
  Record(1);
  EXPECT_EQ(spawns(), 5);
  EXPECT_EQ(pool->spawnedCount(), 0) << "every arc clone went back to the pool on arrival";
  EXPECT_EQ(pool->restingCount(), 5);
}

TEST_F(EruptTest, RemovingTheGroupStopsEverythingBeforeTheClonesAreReused) {
  target->SetPosition({3, 0, 0});
  erupt->Erupt(0, 0.05f);
  erupt->Spread(6, 0);
  Record(0.12f);  // homing and arc clones in flight, spread calls still pending
  ASSERT_GT(pool->spawnedCount(), 0);
  Ref<Object> group = erupt->spawnGroup;
  erupt->RemoveSpawnGroup();
  EXPECT_EQ(pool->spawnedCount(), 0) << "every clone of the pool went back";
  int spawned = spawns();
  // Clones are back in the pool as soon as RemoveSpawnGroup returns, but the group is checked only
  // after a step, which lets its destruction finish.
  world.Step(DT);
  EXPECT_FALSE(group) << "the group is destroyed";

  // Hand every clone out again somewhere else: none of the old flights may touch them.
  std::vector<Ref<Object>> reused;
  std::vector<Vec3> where;
  // The resting count is read once, before Get starts to lower it, so the loop empties the pool.
  // Each clone gets its own height.
  for (int i = pool->restingCount(); i > 0; --i) {
    Object* o = pool->Get(Vec3(-10, float(i), 0), math::IDENTITY);
    reused.emplace_back(o);
    where.push_back(o->transform()->position());
  }
  // Longer than the half second in which Spread sends its objects, so a pending call that survived
  // the removal would have fired by now.
  Record(1.5f);
  EXPECT_EQ(spawns(), spawned) << "pending spread calls were cancelled";
  for (size_t i = 0; i < reused.size(); ++i) {
    ASSERT_TRUE(reused[i]) << "clone " << i << " was destroyed by a stale homing arrival";
    EXPECT_TRUE(pool->IsSpawned(reused[i].get())) << "clone " << i << " was released by a stale arc completion";
    EXPECT_EQ(reused[i]->transform()->position(), where[i]) << "clone " << i << " is still being tweened";
  }
}

}  // namespace
}  // namespace sm
