// Physics queries and steps: time per call and heap allocations per call (counted by the benches' allocation counter).
// The peer is Bullet's own sphere query (btCollisionWorld::contactTest) on the same 1,000 shapes.
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace {

using namespace sm;

constexpr int COLLIDERS = 1000;
constexpr float EXTENT = 20;  // colliders fill a cube of ±EXTENT
constexpr float QUERY_RADIUS = 1.5f;

struct Placement {
  Vec3 position;
  // The half edge of a box or the radius of a sphere, so a size of 0.5 makes either shape one unit
  // across.
  float size;
  bool box;
};

// The generator's seed is fixed, so each call returns the same list and the Bullet peer gets the
// shapes that Scene builds. Every third placement is a box: 334 boxes and 666 spheres.
std::vector<Placement> Layout() {
  std::mt19937 rng(42);
  std::uniform_real_distribution<float> pos(-EXTENT, EXTENT), size(0.3f, 1.0f);
  std::vector<Placement> out;
  for (int i = 0; i < COLLIDERS; ++i) out.push_back({{pos(rng), pos(rng), pos(rng)}, size(rng), i % 3 == 0});
  return out;
}

// Its own seed keeps the points independent of the collider positions, yet the same from run to
// run. Callers that wrap their index with a mask need n to be a power of two.
std::vector<Vec3> QueryPoints(int n) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-EXTENT, EXTENT);
  std::vector<Vec3> out;
  for (int i = 0; i < n; ++i) out.push_back({pos(rng), pos(rng), pos(rng)});
  return out;
}

// A world holding the Layout() colliders, stepped STEPS times before a benchmark sees it; building
// it is never part of the timed loop.
struct Scene {
  World world;
  Scene() : world([] {
    WorldSettings s;
    s.inMemorySettings = true;
    return s;
  }()) {
    for (const Placement& p : Layout()) {
      Object* o = world.CreateObject("C");
      o->transform()->SetPosition(p.position);
      if (p.box)
        o->AddComponent<BoxCollider>()->SetSize(Vec3(2 * p.size));
      else
        o->AddComponent<SphereCollider>()->SetRadius(p.size);
    }
    for (int i = 0; i < STEPS; ++i) world.Step(0.02f);
  }
  // Shared by every Scene, so main sets it before the first one is constructed. At zero the
  // constructor takes no step.
  static inline int STEPS = 1;
  PhysicsWorld& physics() { return world.GetSystem<PhysicsWorld>(); }
};

// Call it after the loop, with the count read just before the loop. The average is worked out
// before the counter is written, so that write is not charged to the calls. One allocation in
// 1,000 iterations gives 0.001, which already fails the benchmark.
void ReportAllocations(benchmark::State& state, uint64_t before) {
  double perCall = double(sm::bench::AllocationCount() - before) / double(state.iterations());
  state.counters["allocs/call"] = perCall;
  if (perCall > 0) state.SkipWithError("allocated during the measured calls");
}

void BM_OverlapSphere(benchmark::State& state) {
  Scene scene;
  PhysicsWorld& pw = scene.physics();
  auto points = QueryPoints(1024);
  std::array<Ref<Collider>, 20> hits;  // the soft ball's default capacity
  size_t i = 0;
  int64_t found = 0;
  // Comes before the counter is read, so anything only the first query allocates stays out of the
  // result.
  pw.OverlapSphere(points[0], QUERY_RADIUS, hits);  // warm
  uint64_t before = sm::bench::AllocationCount();
  for (auto _ : state) {
    // The mask wraps the index over the 1,024 points: 1023 is followed by 0, without a division in
    // the timed loop.
    int n = pw.OverlapSphere(points[i++ & 1023], QUERY_RADIUS, hits);
    found += n;
    benchmark::DoNotOptimize(n);
  }
  ReportAllocations(state, before);
  state.counters["hits/query"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_OverlapSphere);

void BM_RaycastAll(benchmark::State& state) {
  Scene scene;
  PhysicsWorld& pw = scene.physics();
  auto points = QueryPoints(1024);
  std::array<RaycastHit, 8> hits;
  size_t i = 0;
  int64_t found = 0;
  pw.RaycastAll(points[0], {0, 0, 1}, 50, hits);  // warm
  uint64_t before = sm::bench::AllocationCount();
  for (auto _ : state) {
    Vec3 from = points[i++ & 1023];
    // Only x and y of the point are used. The ray runs from z = -25 to z = 25, clearing the
    // farthest surface a shape can have, at 21.
    int n = pw.RaycastAll({from.x, from.y, -EXTENT - 5}, {0, 0, 1}, 50, hits);  // across the whole cube
    found += n;
    benchmark::DoNotOptimize(n);
  }
  ReportAllocations(state, before);
  state.counters["hits/ray"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_RaycastAll);

// The peer: the same shapes in a plain Bullet collision world, queried the way Bullet offers (a sphere object and
// contactTest, whose callback reports contact points; the colliders are the distinct touching objects among them).
void BM_BulletContactTestOverlap(benchmark::State& state) {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btCollisionWorld world(&dispatcher, &broadphase, &config);
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  for (const Placement& p : Layout()) {
    // btBoxShape takes half extents, so the size goes in as it is, where Scene doubles it for
    // SetSize.
    if (p.box)
      shapes.push_back(std::make_unique<btBoxShape>(btVector3(p.size, p.size, p.size)));
    else
      shapes.push_back(std::make_unique<btSphereShape>(p.size));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shapes.back().get());
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.position.x, p.position.y, p.position.z)));
    world.addCollisionObject(o.get());
    objects.push_back(std::move(o));
  }
  world.updateAabbs();
  btSphereShape probeShape(QUERY_RADIUS);
  // Never added to the world: it is only moved to each query point and handed to contactTest, so
  // it is not among the shapes searched.
  btCollisionObject probe;
  probe.setCollisionShape(&probeShape);
  struct Collect : btCollisionWorld::ContactResultCallback {
    std::array<const btCollisionObject*, 20> found{};
    int count = 0;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
      // contactTest also reports near misses within the contact-breaking distance; count real touches only.
      if (cp.getDistance() > 0) return 0;
      const btCollisionObject* o = b->getCollisionObject();
      // One object can report several contact points; three points on the same box still count as
      // one hit.
      for (int k = 0; k < count; ++k)
        if (found[size_t(k)] == o) return 0;
      // Distinct objects past the twentieth are dropped, the same capacity as the buffer in
      // BM_OverlapSphere.
      if (count < int(found.size())) found[size_t(count++)] = o;
      return 0;
    }
  };
  auto points = QueryPoints(1024);
  size_t i = 0;
  int64_t total = 0;
  uint64_t before = sm::bench::AllocationCount();
  for (auto _ : state) {
    Vec3 c = points[i++ & 1023];
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(c.x, c.y, c.z)));
    // A new collector for each query, since count and found would otherwise carry over from the
    // previous point.
    Collect cb;
    world.contactTest(&probe, cb);
    total += cb.count;
    benchmark::DoNotOptimize(cb.count);
  }
  // Reported without ReportAllocations, which would fail the run if Bullet allocated.
  state.counters["allocs/call"] = double(sm::bench::AllocationCount() - before) / double(state.iterations());
  state.counters["hits/query"] = double(total) / double(state.iterations());
}
BENCHMARK(BM_BulletContactTestOverlap);

// A full fixed step with 200 balls bouncing in a closed box among the 1,000 static colliders.
void BM_Step200Bodies(benchmark::State& state) {
  Scene scene;
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> pos(-EXTENT + 2, EXTENT - 2);
  for (int i = 0; i < 200; ++i) {
    Object* o = scene.world.CreateObject("Ball");
    o->transform()->SetPosition({pos(rng), pos(rng), pos(rng)});
    o->AddComponent<SphereCollider>()->SetRadius(0.4f);
    // Starts with a sideways velocity of at most 1.8 on x and on z, and none vertically.
    o->AddComponent<Rigidbody>()->SetVelocity({pos(rng) * 0.1f, 0, pos(rng) * 0.1f});
  }
  for (int i = 0; i < 100; ++i) scene.world.Step(0.02f);  // settle caches and contact lists
  uint64_t before = sm::bench::AllocationCount();
  // Each iteration continues from the state the last one left, so the balls are not reset between
  // timed steps.
  for (auto _ : state) scene.world.Step(0.02f);
  state.counters["allocs/step"] = double(sm::bench::AllocationCount() - before) / double(state.iterations());
}
BENCHMARK(BM_Step200Bodies)->Unit(benchmark::kMicrosecond);

}  // namespace

// Written out instead of BENCHMARK_MAIN because STEPS has to be set before any benchmark builds
// its Scene. Text that is not a number reads as 0.
int main(int argc, char** argv) {
  if (const char* s = std::getenv("SCENE_STEPS")) Scene::STEPS = std::atoi(s);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
}
