#pragma once
// Internal to platform/physics: the Bullet side of PhysicsWorld, shared by its source files (physics_world.cpp:
// registry, colliders and pair rules; physics_bodies.cpp: bodies; physics_step.cpp: sync, step, contacts;
// physics_queries.cpp: queries).
//
// Bullet objects:
//  - a collider that is static (no body), a trigger (with or without a body) or a plane has its own
//    btCollisionObject flagged static ("standalone"), posed from its transform at every sync;
//  - the solid colliders of a body are its btRigidBody's shape: the collider's own shape when there is one at the
//    body's origin, else a compound of all of them (child order = BodySlot::solids).
// Every collision object carries (userIndex, userIndex2) = (slot, KIND_*) so that filters, contacts and queries map
// it back without a lookup table. Contact-begin tracking is ours: the set of touching collider-id pairs of the last
// step, compared with this step's (sorted flat arrays, no allocation once warm).
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/CollisionShapes/btStaticPlaneShape.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/transform.h"
#include "platform/physics/bullet_memory.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact.h"
#include "platform/physics/physics_settings.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace sm {

enum ObjectKind : int { KIND_COLLIDER = 1, KIND_BODY = 2 };

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

/// What a Bullet shape was built from (world-scaled dimensions).
struct ShapeDims {
  ShapeType type = ShapeType::Sphere;
  float radius = 0;
  Vec3 halfExtents{0.0f};
  float halfHeight = 0;
  friend bool operator==(const ShapeDims&, const ShapeDims&) = default;
};

struct ColliderSlot {
  Collider* component = nullptr;  // set while the slot is in use
  uint32_t generation = 1;
  bool enabled = false;           // in the simulation and in `shapes`
  bool trigger = false;           // isTrigger as of the last attach
  bool standalone = false;        // own collision object is in the dynamics world
  bool dirty = true;              // parameters changed since the last sync
  bool attachDirty = false;       // queued in attachDirty (parent changed)
  int dense = -1;                 // index in Impl::shapes
  int body = -1;                  // body slot (solid member or trigger), -1 static
  int child = -1;                 // index in the body's solids, -1 otherwise
  uint32_t syncedVersion = ~0u;   // transform chain version at the last sync
  uint32_t layerBits = 0;         // for the pair filter
  uint32_t collideMask = 0;
  ShapeDims built{};
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;
  btTransform local = btTransform::getIdentity();  // pose relative to the body (solid members)
};

struct BodySlot {
  Rigidbody* component = nullptr;
  uint32_t generation = 1;
  bool inWorld = false;
  bool shapeDirty = true;
  bool queuedDirty = false;       // in PhysicsWorldImpl::dirtyBodies
  bool hasBodyAncestor = false;
  bool hasMove = false, hasTurn = false;
  bool restoreVelocity = false;
  int depth = 0;
  uint32_t syncedVersion = ~0u;
  uint32_t layerBits = 0;
  uint32_t collideMask = 0;
  Vec3 moveTarget{0.0f};
  Quat turnTarget{1, 0, 0, 0};
  btVector3 savedLinear{0, 0, 0}, savedAngular{0, 0, 0};
  Vec3 preStepVelocity{0.0f};
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<int> members;  // collider slots attached to this body (solid and trigger)
  std::vector<int> solids;   // solid members, compound child order
};

class Joint;

struct JointSlot {
  Joint* component = nullptr;                      // set while the slot is in use
  std::unique_ptr<btTypedConstraint> constraint;   // while both bodies are simulated
  int bodyA = -1, bodyB = -1;                      // body slots joined (bodyB -1: the world)
};

/// The Bullet dispatcher with our pair rules on top of its own (sleeping, constraints).
class FilteringDispatcher final : public btCollisionDispatcher {
 public:
  FilteringDispatcher(btCollisionConfiguration* config, PhysicsWorldImpl* impl)
      : btCollisionDispatcher(config), impl_(impl) {}
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;

 private:
  PhysicsWorldImpl* impl_;
};

struct PairFilter final : btOverlapFilterCallback {
  PhysicsWorldImpl* impl = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

/// One manifold point mapped to a collider pair (scratch of the contact scan).
struct TouchPoint {
  uint64_t key;      // (lower id << 32) | higher id
  uint32_t ordinal;  // scan order, for a deterministic sort
  bool touching;     // close enough to begin a contact
  int a, b;          // collider slots in key order
  ContactPoint point;  // normal from b toward a
};

/// A contact begin waiting for the Contacts phase.
struct PendingContact {
  Ref<Collider> a, b;
  Ref<Rigidbody> bodyA, bodyB;
  Vec3 velocityA{0.0f}, velocityB{0.0f};
  std::array<ContactPoint, Contact::MAX_POINTS> points{};  // normals from b toward a
  int pointCount = 0;
  bool trigger = false;
};

class PhysicsWorldImpl {
 public:
  PhysicsWorldImpl(World& w, PhysicsWorld& owner);
  ~PhysicsWorldImpl();

  // Bullet's default pools hold 4096 contact manifolds and 4096 collision algorithms, ~4 MB built and touched
  // for every world (a run makes two: the content check's and the game's) before anything collides. A tray's
  // worth of balls needs a fraction; past the pools Bullet allocates as it would without them.
  static btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return info;
  }
  /// First member: Bullet's allocator is ours before the members below allocate.
  struct RoutedMemory {
    RoutedMemory() { RouteBulletMemory(); }
  } routedMemory;
  World& world;
  PhysicsWorld& owner;
  PhysicsSettings settings;
  btDefaultCollisionConfiguration config{PoolSizes()};
  FilteringDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics;
  PairFilter filter;
  btEmptyShape emptyShape;

  std::vector<ColliderSlot> colliders;
  std::vector<int> freeColliders;
  std::vector<ColliderShape> shapes;  // dense, one per enabled collider
  std::vector<int> shapeOwner;        // collider slot of each record
  std::vector<int> attachDirty;       // collider slots whose body may have changed
  std::vector<int> dirtyBodies;       // bodies whose shape must be rebuilt
  std::vector<std::unique_ptr<btCollisionShape>> retired;  // replaced shapes, freed after the rebuilds

  std::vector<BodySlot> bodies;
  std::vector<int> freeBodies;
  std::vector<int> bodyOrder;  // live bodies, parents before children
  bool bodyOrderDirty = true;
  int liveBodies = 0;

  float dt = 0.02f;  // the last fixed step
  int steps = 0;

  // contacts
  std::vector<TouchPoint> touches;
  std::vector<uint64_t> previousPairs, currentPairs;
  std::vector<PendingContact> pending;
  std::vector<PendingContact> delivering;

  // queries
  btAlignedObjectArray<const btDbvtNode*> rayStack;

  // joints (physics_joints.cpp); declared after the bodies so that constraints go first
  std::vector<JointSlot> joints;
  std::vector<int> freeJoints;

  // ---- registry and shapes (physics_world.cpp) ----
  [[nodiscard]] static uint32_t MakeId(int slot, uint32_t generation) {
    return uint32_t(slot + 1) | ((generation & 0xFFFu) << 20);
  }
  [[nodiscard]] static int SlotOfId(uint32_t id) { return int(id & 0xFFFFFu) - 1; }
  [[nodiscard]] ColliderSlot* SlotOf(const Collider& c) {
    int s = SlotOfId(c.id_);
    return c.id_ && s >= 0 && s < int(colliders.size()) && colliders[size_t(s)].component == &c
               ? &colliders[size_t(s)]
               : nullptr;
  }
  void AddCollider(Collider& c);
  /// Puts aside the Bullet memory a collider of `type` takes when it is first enabled (for clones made ahead).
  static void ReserveCollider(ShapeType type);
  void RemoveCollider(Collider& c);
  void ReleaseCollider(Collider& c);
  void ColliderChanged(Collider& c);  // shape parameter or trigger flag
  void QueueAttach(Collider& c);
  void AddBody(Rigidbody& rb);
  void RemoveBody(Rigidbody& rb);
  void BodyChanged(Rigidbody& rb);  // kinematic flag: rebuild now
  void ApplyBodySettings(BodySlot& b);

  [[nodiscard]] int FindBodyFor(const Collider& c) const;
  void Attach(int c, int body);
  void Detach(int c);
  void Reattach(int c);
  void ResolveAttachments();
  void MarkBodyDirty(int b);
  void RebuildDirtyBodies();
  void RebuildBody(int b);
  void RefreshLayers(int c);
  void RefreshBodyLayers(BodySlot& b);
  [[nodiscard]] ShapeDims DimsOf(const ColliderShape& s) const;
  [[nodiscard]] std::unique_ptr<btCollisionShape> BuildShape(const ShapeDims& d, int layer);
  void ComputeRecord(int c, ColliderShape& out) const;
  void SyncCollider(int c, bool force);
  void SyncColliders(bool staticOnly);
  [[nodiscard]] bool Collide(int a, int b) const { return settings.Collide(a, b); }
  [[nodiscard]] uint32_t CollideMaskOf(uint32_t layerBits) const;
  void PurgePairs(uint32_t id);

  // ---- joints (physics_joints.cpp) ----
  void AddJoint(Joint& j);
  void RemoveJoint(Joint& j);
  void DropConstraint(JointSlot& j);
  void DropJointsOfBody(int body);
  void BuildJoints(float dt);
  void CheckBrokenJoints();
  void ReleaseJoints();

  // ---- pair rules ----
  [[nodiscard]] bool PairAllowed(const btCollisionObject* a, const btCollisionObject* b) const;

  // ---- step (physics_step.cpp) ----
  void SortBodies();
  void SyncBodiesFromTransforms();
  void PrepareBodies(float dt);
  void FinishBodies();
  void CollectContacts();
  void DeliverContacts();
  [[nodiscard]] int ColliderOfPoint(const btCollisionObject* o, int index) const;
  [[nodiscard]] Vec3 LogicalVelocity(int colliderSlot) const;
};

/// Bullet's per-axis factors for the freeze bits (1 = free, 0 = frozen).
[[nodiscard]] btVector3 LinearFactorOf(RigidbodyConstraints c);
[[nodiscard]] btVector3 AngularFactorOf(RigidbodyConstraints c);
/// Bullet's damping coefficient for a drag (1/s) at fixed step dt.
[[nodiscard]] float BulletDamping(float drag, float dt);

inline btTransform PoseOf(const ColliderShape& r) { return btTransform(ToBt(r.rotation), ToBt(r.position)); }

inline btTransform BodyPoseOf(const Rigidbody& rb) {
  const Transform* t = rb.transform();
  return btTransform(ToBt(t->rotation()), ToBt(t->position()));
}

inline bool NearlyEqual(const btTransform& a, const btTransform& b) {
  constexpr float EPS = 1e-6f;
  if ((a.getOrigin() - b.getOrigin()).length2() > EPS * EPS) return false;
  return std::abs(std::abs(a.getRotation().dot(b.getRotation())) - 1.0f) < 1e-7f;
}

inline bool IsIdentity(const btTransform& t) { return NearlyEqual(t, btTransform::getIdentity()); }

/// A digest of the transform versions from `t` to its root: changes whenever the world pose of `t` may have changed.
[[nodiscard]] inline uint32_t ChainVersion(const Transform* t) {
  uint32_t v = 0;
  for (; t; t = t->parent()) v += t->version() * 2654435761u + 1u;
  return v;
}
}  // namespace sm
