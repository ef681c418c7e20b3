// Queries of PhysicsWorld: the broadphase (Bullet's dynamic AABB trees) picks candidates, the exact tests of
// shape_math.h decide. Nothing here allocates: the traversal stacks are on the stack or kept warm in the world.
#include <algorithm>
#include <cmath>

#include "platform/core/object.h"
#include "platform/physics/physics_world_internal.h"
#include "platform/physics/shape_math.h"

namespace sm {

// Resolved when called rather than when the ray hit, so the answer follows the collider's current
// body.
Rigidbody* RaycastHit::rigidbody() const {
  Collider* c = collider.get();
  return c ? c->attachedRigidbody() : nullptr;
}

namespace {

// Visits the enabled colliders of one broadphase leaf that pass the layer and trigger filters.
template <class F>
void ForLeafColliders(const PhysicsWorldImpl& m, const btDbvtNode* leaf, uint32_t mask, bool triggers, F&& f) {
  // Bullet's tree broadphase stores the proxy as leaf data, and the proxy points to the collision
  // object that was added to the world.
  const auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
  const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  auto visit = [&](int slot) {
    const ColliderSlot& s = m.colliders[size_t(slot)];
    if (!s.enabled) return;
    const ColliderShape& rec = m.shapes[size_t(s.dense)];
    if (rec.isTrigger && !triggers) return;
    // The live layer: a layer set since the last sync counts at once.
    if (!LayerMask::Contains(mask, s.component->gameObject()->layer())) return;
    f(slot, rec);
  };
  if (obj->getUserIndex2() == KIND_COLLIDER) {
    visit(obj->getUserIndex());
  } else if (obj->getUserIndex2() == KIND_BODY) {
    // The leaf's box encloses all solids of the body, so each needs its own exact test. Triggers
    // are not in `solids` and do not come through here.
    for (int c : m.bodies[size_t(obj->getUserIndex())].solids) visit(c);
  }
}

// Collects touching colliders in the order the trees yield them, unsorted; once `out` is full,
// further ones are dropped.
struct OverlapCollector final : btDbvt::ICollide {
  const PhysicsWorldImpl& m;
  Vec3 center;
  float radius;
  uint32_t mask;
  bool triggers;
  std::span<Ref<Collider>> out;
  size_t count = 0;

  OverlapCollector(const PhysicsWorldImpl& w, Vec3 c, float r, uint32_t lm, bool t, std::span<Ref<Collider>> o)
      : m(w), center(c), radius(r), mask(lm), triggers(t), out(o) {}

  void Process(const btDbvtNode* leaf) override {
    if (count >= out.size()) return;
    ForLeafColliders(m, leaf, mask, triggers, [&](int slot, const ColliderShape& rec) {
      // Checked again because one body leaf can yield several colliders.
      if (count < out.size() && SphereTouchesShape(rec, center, radius))
        out[count++] = Ref<Collider>(m.colliders[size_t(slot)].component);
    });
  }
};

// Gathers ray hits by insertion sort. Leaves do not arrive in order of distance, so a full `out`
// does not end the search: a later hit may still be nearer.
struct RayCollector final : btDbvt::ICollide {
  const PhysicsWorldImpl& m;
  Vec3 origin, dir;
  float maxT;
  uint32_t mask;
  bool triggers;
  std::span<RaycastHit> out;
  size_t count = 0;  // out[0..count) sorted by distance

  RayCollector(const PhysicsWorldImpl& w, Vec3 o, Vec3 d, float t, uint32_t lm, bool tr, std::span<RaycastHit> h)
      : m(w), origin(o), dir(d), maxT(t), mask(lm), triggers(tr), out(h) {}

  void Process(const btDbvtNode* leaf) override {
    ForLeafColliders(m, leaf, mask, triggers, [&](int slot, const ColliderShape& rec) {
      float t;
      Vec3 n;
      if (RayHitsShape(rec, origin, dir, maxT, t, n)) Insert(slot, t, n);
    });
  }

  // Keeps the nearest out.size() hits.
  void Insert(int slot, float t, Vec3 n) {
    if (out.empty()) return;
    if (count == out.size() && t >= out[count - 1].distance) return;
    // With room for 3 and distances 2, 5, 9 stored, a hit at 4 starts at index 2, moves 5 over the
    // 9 and lands at index 1, leaving 2, 4, 5. A hit at 9 or more was already turned away above.
    size_t at = count < out.size() ? count : count - 1;
    while (at > 0 && out[at - 1].distance > t) {
      out[at] = out[at - 1];
      --at;
    }
    // `dir` has unit length, so t is also the distance.
    out[at].point = origin + dir * t;
    out[at].normal = n;
    out[at].distance = t;
    out[at].collider = Ref<Collider>(m.colliders[size_t(slot)].component);
    if (count < out.size()) ++count;
  }
};

// Longest ray we trace; "infinite" rays are cut here (Bullet's trees are float).
constexpr float MAX_RAY = 1e6f;

}  // namespace

int PhysicsWorld::OverlapSphere(Vec3 center, float radius, std::span<Ref<Collider>> results, uint32_t layerMask,
                                QueryTriggers triggers) {
  auto& m = *impl_;
  // The negated comparison rejects a NaN radius as well as a negative one, and a single infinite
  // or NaN coordinate makes the whole sum non-finite. Radius 0 is allowed.
  if (results.empty() || !(radius >= 0) || !std::isfinite(center.x + center.y + center.z + radius)) return 0;
  OverlapCollector collector(m, center, radius, layerMask, triggers == QueryTriggers::Include, results);
  btDbvtVolume volume = btDbvtVolume::FromCR(ToBt(center), radius);
  // Bullet keeps moving and resting objects in two separate trees, so both are searched.
  for (const btDbvt& tree : m.broadphase.m_sets) tree.collideTV(tree.m_root, volume, collector);
  return int(collector.count);
}

int PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, std::span<RaycastHit> hits,
                             uint32_t layerMask, QueryTriggers triggers) {
  auto& m = *impl_;
  float len = math::Magnitude(direction);
  // An infinite maxDistance passes and is cut to MAX_RAY below; NaN does not pass.
  if (hits.empty() || !(len > 1e-12f) || !std::isfinite(len) || !(maxDistance >= 0)) return 0;
  if (!std::isfinite(origin.x + origin.y + origin.z)) return 0;
  // Normalized so that maxDistance is in world units: direction (0, 0, 5) reaches no farther than
  // (0, 0, 1).
  Vec3 dir = direction / len;
  float maxT = std::min(maxDistance, MAX_RAY);
  RayCollector collector(m, origin, dir, maxT, layerMask, triggers == QueryTriggers::Include, hits);
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxT);
  btVector3 inv;
  unsigned int signs[3];
  for (int i = 0; i < 3; ++i) {
    // A zero component gets a huge inverse instead of a division by zero. The signs tell the box
    // test which side the ray enters first: direction (0, -1, 0) gives signs 0, 1, 0.
    inv[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[i];
    signs[i] = inv[i] < 0.0f;
  }
  const btVector3 zero(0, 0, 0);
  // `rayStack` is shared by the raycasts on this world, so two of them must not overlap.
  for (const btDbvt& tree : m.broadphase.m_sets)
    tree.rayTestInternal(tree.m_root, from, to, inv, signs, maxT, zero, zero, m.rayStack, collector);
  return int(collector.count);
}

// Room for one hit makes the collector keep just the nearest. `hit` is written only on success.
bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                           QueryTriggers triggers) {
  RaycastHit nearest;
  if (RaycastAll(origin, direction, maxDistance, std::span<RaycastHit>(&nearest, 1), layerMask, triggers) == 0)
    return false;
  hit = nearest;
  return true;
}

}  // namespace sm
