#include "platform/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world_internal.h"

namespace sm {

// Layer filtering inside compound bodies (Bullet filters whole collision objects; children may sit on different
// layers). Bullet offers one process-wide hook for it; every shape we make carries its world and layer.
static bool CompoundChildPair(const btCollisionShape* a, const btCollisionShape* b) {
  auto* impl = static_cast<const PhysicsWorldImpl*>(a->getUserPointer());
  if (!impl) impl = static_cast<const PhysicsWorldImpl*>(b->getUserPointer());
  int la = a->getUserIndex(), lb = b->getUserIndex();
  if (!impl || la < 0 || lb < 0) return true;
  return impl->Collide(la, lb);
}

// ---- construction -------------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<PhysicsWorldImpl>(world, *this)) {
  order = ORDER;
}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorldImpl::PhysicsWorldImpl(World& w, PhysicsWorld& o)
    : world(w),
      owner(o),
      settings(PhysicsSettings::Project()),
      dispatcher(&config, this),
      dynamics(&dispatcher, &broadphase, &solver, &config) {
  filter.impl = this;
  dynamics.getPairCache()->setOverlapFilterCallback(&filter);
  dynamics.setGravity(ToBt(settings.gravity));
  dynamics.getSolverInfo().m_numIterations = settings.solverIterations;
  // Static colliders are re-posed by us when they move; Bullet need only refresh the bodies that are awake.
  dynamics.setForceUpdateAllAabbs(false);
  // One contact distance for every size: Bullet's default scales it with the shape, which leaves small fast balls
  // no warning before they sink into what they hit.
  dispatcher.setDispatcherFlags(
      (dispatcher.getDispatcherFlags() | btCollisionDispatcher::CD_STATIC_STATIC_REPORTED) &
      ~btCollisionDispatcher::CD_USE_RELATIVE_CONTACT_BREAKING_THRESHOLD);
  // Push out of every overlap by position only: by default shallow overlaps are undone with velocity, which
  // bounces bodies with zero bounciness back out of walls.
  dynamics.getSolverInfo().m_splitImpulse = 1;
  dynamics.getSolverInfo().m_splitImpulsePenetrationThreshold = 0;
  if (!gCompoundChildShapePairCallback) gCompoundChildShapePairCallback = &CompoundChildPair;
  // Warm capacities so that ordinary scenes never allocate during a step or a query, nor when colliders come and
  // go with pooled objects (a ball's contact sphere is registered on every launch and released on every merge).
  constexpr size_t COLLIDERS = 1024;
  colliders.reserve(COLLIDERS);
  freeColliders.reserve(COLLIDERS);
  shapes.reserve(COLLIDERS);
  shapeOwner.reserve(COLLIDERS);
  attachDirty.reserve(COLLIDERS);
  touches.reserve(1024);
  previousPairs.reserve(512);
  currentPairs.reserve(512);
  pending.reserve(128);
  delivering.reserve(128);
  rayStack.resize(btDbvt::DOUBLE_STACKSIZE * 2);
  dynamics.getCollisionObjectArray().reserve(int(COLLIDERS));
  // The broadphase trees' pair-search stacks, which they would size at their first moved proxy, in play.
  for (btDbvt& tree : broadphase.m_sets) tree.m_stkStack.resize(btDbvt::DOUBLE_STACKSIZE);
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
  // Components normally leave before the system does; detach any that are still here so that their destructors do
  // not reach back into a freed world.
  ReleaseJoints();
  for (auto& b : bodies) {
    if (b.inWorld) dynamics.removeRigidBody(b.body.get());
    b.inWorld = false;
    if (b.component) b.component->slot_ = -1;
  }
  for (auto& c : colliders) {
    if (c.standalone) dynamics.removeCollisionObject(c.object.get());
    c.standalone = false;
    if (c.component) c.component->id_ = 0;
  }
}

// ---- settings -----------------------------------------------------------------------------------------------------

Vec3 PhysicsWorld::gravity() const { return impl_->settings.gravity; }

void PhysicsWorld::SetGravity(Vec3 g) {
  auto& m = *impl_;
  m.settings.gravity = g;
  m.dynamics.setGravity(ToBt(g));  // also every body that uses world gravity
  for (auto& b : m.bodies)
    if (b.component) b.body->activate(true);
}

bool PhysicsWorld::GetLayerCollision(int a, int b) const { return impl_->settings.Collide(a, b); }

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
  auto& m = *impl_;
  if (m.settings.Collide(a, b) == collide) return;
  m.settings.SetCollide(a, b, collide);
  // Pairs are filtered when they are made: re-enter everything so that the broadphase asks again.
  for (size_t i = 0; i < m.colliders.size(); ++i) {
    auto& c = m.colliders[i];
    if (!c.enabled) continue;
    m.RefreshLayers(int(i));
    if (c.standalone) {
      m.dynamics.removeCollisionObject(c.object.get());
      m.dynamics.addCollisionObject(c.object.get());
    }
  }
  for (size_t i = 0; i < m.bodies.size(); ++i)
    if (m.bodies[i].component) m.MarkBodyDirty(int(i));
  m.RebuildDirtyBodies();
}

int PhysicsWorld::colliderCount() const { return int(impl_->shapes.size()); }
int PhysicsWorld::bodyCount() const { return impl_->liveBodies; }
int PhysicsWorld::stepCount() const { return impl_->steps; }

std::span<const ColliderShape> PhysicsWorld::Shapes() const { return impl_->shapes; }

Collider* PhysicsWorld::ColliderFromId(uint32_t id) const {
  int s = PhysicsWorldImpl::SlotOfId(id);
  if (!id || s < 0 || s >= int(impl_->colliders.size())) return nullptr;
  const ColliderSlot& slot = impl_->colliders[size_t(s)];
  return slot.component && slot.component->id() == id ? slot.component : nullptr;
}

// ---- pair rules ---------------------------------------------------------------------------------------------------

namespace {
struct PairInfo {
  int body;  // logical body, -1 static
  bool dynamic;
  bool trigger;
  uint32_t layerBits;
  uint32_t collideMask;
};
}  // namespace

static PairInfo InfoOf(const PhysicsWorldImpl& m, const btCollisionObject* o) {
  int i = o->getUserIndex();
  if (o->getUserIndex2() == KIND_BODY) {
    const BodySlot& b = m.bodies[size_t(i)];
    return {i, !b.component->isKinematic(), false, b.layerBits, b.collideMask};
  }
  const ColliderSlot& c = m.colliders[size_t(i)];
  return {c.body, false, c.trigger, c.layerBits, c.collideMask};
}

bool PhysicsWorldImpl::PairAllowed(const btCollisionObject* a, const btCollisionObject* b) const {
  if (a->getUserIndex2() == 0 || b->getUserIndex2() == 0) return false;  // not ours
  PairInfo ia = InfoOf(*this, a), ib = InfoOf(*this, b);
  if (ia.body >= 0 && ia.body == ib.body) return false;  // parts of one body never collide
  if (!(ia.collideMask & ib.layerBits)) return false;
  // Triggers report overlaps with anything as long as one side has a body (kinematic ones too); solid pairs need a
  // dynamic body to push.
  if (ia.trigger || ib.trigger) return ia.body >= 0 || ib.body >= 0;
  return ia.dynamic || ib.dynamic;
}

bool FilteringDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
  return impl_->PairAllowed(a, b) && btCollisionDispatcher::needsCollision(a, b);
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  return impl->PairAllowed(static_cast<const btCollisionObject*>(a->m_clientObject),
                           static_cast<const btCollisionObject*>(b->m_clientObject));
}

uint32_t PhysicsWorldImpl::CollideMaskOf(uint32_t layerBits) const {
  uint32_t mask = 0;
  for (int l = 0; l < LAYER_COUNT; ++l)
    if (layerBits & (1u << l)) mask |= settings.collides[size_t(l)];
  return mask;
}

void PhysicsWorldImpl::RefreshLayers(int c) {
  ColliderSlot& s = colliders[size_t(c)];
  int layer = s.component->gameObject()->layer();
  s.layerBits = 1u << layer;
  s.collideMask = settings.collides[size_t(layer)];
  if (s.shape) s.shape->setUserIndex(layer);
  if (s.dense >= 0) shapes[size_t(s.dense)].layer = uint8_t(layer);
}

void PhysicsWorldImpl::RefreshBodyLayers(BodySlot& b) {
  uint32_t bits = 0;
  for (int c : b.solids) bits |= colliders[size_t(c)].layerBits;
  b.layerBits = bits;
  b.collideMask = CollideMaskOf(bits);
}

// ---- shapes -------------------------------------------------------------------------------------------------------

static float MaxOf(Vec3 v) { return std::max(v.x, std::max(v.y, v.z)); }

void PhysicsWorldImpl::ComputeRecord(int c, ColliderShape& out) const {
  const ColliderSlot& s = colliders[size_t(c)];
  const Collider& col = *s.component;
  const Transform* t = col.transform();
  Quat q = t->rotation();
  Vec3 scale = glm::abs(t->lossyScale());
  out.id = col.id_;
  out.type = col.shapeType();
  out.layer = uint8_t(col.gameObject()->layer());
  out.isTrigger = col.isTrigger();
  out.attached = s.body >= 0;
  out.friction = col.friction();
  out.bounciness = col.bounciness();
  out.position = t->TransformPoint(col.center());
  out.rotation = q;
  out.halfExtents = Vec3(0.0f);
  out.radius = 0;
  out.halfHeight = 0;
  switch (out.type) {
    case ShapeType::Sphere:
      out.radius = static_cast<const SphereCollider&>(col).radius() * MaxOf(scale);
      out.halfExtents = Vec3(out.radius);
      break;
    case ShapeType::Box:
      out.halfExtents = 0.5f * glm::abs(static_cast<const BoxCollider&>(col).size()) * scale;
      break;
    case ShapeType::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(col);
      int d = cap.direction();
      float axisScale = scale[d];
      float sideScale = std::max(scale[(d + 1) % 3], scale[(d + 2) % 3]);
      out.radius = cap.radius() * sideScale;
      out.halfHeight = std::max(0.0f, 0.5f * cap.height() * axisScale - out.radius);
      // The record's capsule runs along local +y; turn the chosen axis onto it.
      static const Quat Y_TO_X = math::AngleAxis(-90.0f, {0, 0, 1});
      static const Quat Y_TO_Z = math::AngleAxis(90.0f, {1, 0, 0});
      if (d == 0) out.rotation = q * Y_TO_X;
      if (d == 2) out.rotation = q * Y_TO_Z;
      out.halfExtents = Vec3(out.radius, out.halfHeight + out.radius, out.radius);
      break;
    }
    case ShapeType::Plane:
      break;
  }
  out.velocity = Vec3(0.0f);
  if (s.body >= 0) {
    const btRigidBody* body = bodies[size_t(s.body)].body.get();
    btVector3 rel = ToBt(out.position) - body->getWorldTransform().getOrigin();
    out.velocity = FromBt(body->getVelocityInLocalPoint(rel));
  }
}

ShapeDims PhysicsWorldImpl::DimsOf(const ColliderShape& s) const {
  ShapeDims d;
  d.type = s.type;
  if (s.type == ShapeType::Box) d.halfExtents = s.halfExtents;
  d.radius = s.radius;
  d.halfHeight = s.halfHeight;
  return d;
}

std::unique_ptr<btCollisionShape> PhysicsWorldImpl::BuildShape(const ShapeDims& d, int layer) {
  constexpr float MIN_SIZE = 1e-4f;  // Bullet needs some volume; smaller shapes act as points
  std::unique_ptr<btCollisionShape> shape;
  switch (d.type) {
    case ShapeType::Sphere:
      shape = std::make_unique<btSphereShape>(std::max(d.radius, MIN_SIZE));
      break;
    case ShapeType::Box: {
      Vec3 he = glm::max(d.halfExtents, Vec3(MIN_SIZE));
      auto box = std::make_unique<btBoxShape>(ToBt(he));
      // The margin lies inside the half extents; keep it small against thin boxes.
      box->setMargin(std::min(0.04f, 0.2f * std::min(he.x, std::min(he.y, he.z))));
      shape = std::move(box);
      break;
    }
    case ShapeType::Capsule:
      shape = std::make_unique<btCapsuleShape>(std::max(d.radius, MIN_SIZE), 2.0f * d.halfHeight);
      break;
    case ShapeType::Plane:
      shape = std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0);
      break;
  }
  shape->setUserPointer(this);
  shape->setUserIndex(layer);
  return shape;
}

// ---- registry -----------------------------------------------------------------------------------------------------

int PhysicsWorldImpl::FindBodyFor(const Collider& c) const {
  if (c.shapeType() == ShapeType::Plane) return -1;  // infinite planes cannot move
  for (const Transform* t = c.transform(); t; t = t->parent()) {
    const Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>();
    if (rb && rb->slot_ >= 0 && bodies[size_t(rb->slot_)].component == rb) return rb->slot_;
  }
  return -1;
}

void PhysicsWorldImpl::MarkBodyDirty(int b) {
  BodySlot& s = bodies[size_t(b)];
  if (s.shapeDirty && s.queuedDirty) return;
  s.shapeDirty = true;
  if (!s.queuedDirty) {
    s.queuedDirty = true;
    dirtyBodies.push_back(b);
  }
}

void PhysicsWorldImpl::RebuildDirtyBodies() {
  // Index loop: a rebuild never queues another, but keep it safe.
  for (size_t i = 0; i < dirtyBodies.size(); ++i) {
    int b = dirtyBodies[i];
    BodySlot& s = bodies[size_t(b)];
    s.queuedDirty = false;
    if (s.component && s.shapeDirty) RebuildBody(b);
  }
  dirtyBodies.clear();
  retired.clear();  // old shapes were kept until no body referred to them
}

void PhysicsWorldImpl::Attach(int c, int body) {
  ColliderSlot& s = colliders[size_t(c)];
  s.body = body;
  s.child = -1;
  s.trigger = s.component->isTrigger();
  if (body >= 0) bodies[size_t(body)].members.push_back(c);
  ColliderShape& rec = shapes[size_t(s.dense)];
  rec.attached = body >= 0;
  RefreshLayers(c);
  if (body < 0 || s.trigger) {
    btCollisionObject* o = s.object.get();
    o->setCollisionShape(s.shape.get());
    o->setWorldTransform(PoseOf(rec));
    o->setInterpolationWorldTransform(PoseOf(rec));
    int flags = btCollisionObject::CF_STATIC_OBJECT | (s.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0);
    o->setCollisionFlags(flags);
    // A trigger that moves with a body must be checked against static colliders too; others wait for bodies.
    o->forceActivationState(body >= 0 ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    o->setFriction(s.component->friction());
    o->setRestitution(s.component->bounciness());
    dynamics.addCollisionObject(o);
    s.standalone = true;
  } else {
    s.local = BodyPoseOf(*bodies[size_t(body)].component).inverse() * PoseOf(rec);
    MarkBodyDirty(body);
  }
}

void PhysicsWorldImpl::Detach(int c) {
  ColliderSlot& s = colliders[size_t(c)];
  if (s.standalone) {
    dynamics.removeCollisionObject(s.object.get());
    s.standalone = false;
  }
  if (s.body >= 0) {
    BodySlot& b = bodies[size_t(s.body)];
    b.members.erase(std::remove(b.members.begin(), b.members.end(), c), b.members.end());
    if (!s.trigger) MarkBodyDirty(s.body);
  }
  s.body = -1;
  s.child = -1;
}

void PhysicsWorldImpl::Reattach(int c) {
  ColliderSlot& s = colliders[size_t(c)];
  if (!s.enabled) return;
  int body = FindBodyFor(*s.component);
  if (body == s.body && s.trigger == s.component->isTrigger()) return;
  Detach(c);
  Attach(c, body);
}

void PhysicsWorldImpl::ResolveAttachments() {
  for (size_t i = 0; i < attachDirty.size(); ++i) {
    int c = attachDirty[i];
    colliders[size_t(c)].attachDirty = false;
    if (colliders[size_t(c)].component) Reattach(c);
  }
  attachDirty.clear();
  RebuildDirtyBodies();
}

void PhysicsWorldImpl::AddCollider(Collider& c) {
  if (!c.id_) {
    int index;
    if (!freeColliders.empty()) {
      index = freeColliders.back();
      freeColliders.pop_back();
    } else {
      index = int(colliders.size());
      if (index >= (1 << 20) - 1) {
        LogError("physics", Str("collider '", c.gameObject()->name, "': more than a million colliders; ignored"));
        return;
      }
      colliders.emplace_back();
    }
    ColliderSlot& s = colliders[size_t(index)];
    s.component = &c;
    c.id_ = MakeId(index, s.generation);
    s.object = std::make_unique<btCollisionObject>();
    s.object->setUserIndex(index);
    s.object->setUserIndex2(KIND_COLLIDER);
  }
  int index = SlotOfId(c.id_);
  ColliderSlot& s = colliders[size_t(index)];
  if (s.enabled) return;
  s.enabled = true;
  s.dense = int(shapes.size());
  shapes.emplace_back();
  shapeOwner.push_back(index);
  ComputeRecord(index, shapes.back());
  s.built = DimsOf(shapes.back());
  // Nothing refers to the shape of a disabled collider: freed first, its memory makes the new one.
  s.shape.reset();
  s.shape = BuildShape(s.built, shapes.back().layer);
  s.syncedVersion = ChainVersion(c.transform());
  s.dirty = false;
  Attach(index, FindBodyFor(c));
  RebuildDirtyBodies();
  // The record's velocity and `attached` depend on the body found.
  ComputeRecord(index, shapes[size_t(s.dense)]);
}

void PhysicsWorldImpl::ReserveCollider(ShapeType type) {
  // AddCollider's collision object and shape; entering the broadphase makes a proxy, a leaf of its tree and the
  // inner node above that leaf.
  size_t shape = sizeof(btSphereShape);
  if (type == ShapeType::Box) shape = sizeof(btBoxShape);
  if (type == ShapeType::Capsule) shape = sizeof(btCapsuleShape);
  if (type == ShapeType::Plane) shape = sizeof(btStaticPlaneShape);
  ReserveBulletMemory(sizeof(btCollisionObject), 1);
  ReserveBulletMemory(shape, 1);
  ReserveBulletMemory(sizeof(btDbvtProxy), 1);
  ReserveBulletMemory(sizeof(btDbvtNode), 2);
}

void PhysicsWorldImpl::RemoveCollider(Collider& c) {
  ColliderSlot* sp = SlotOf(c);
  if (!sp || !sp->enabled) return;
  int index = SlotOfId(c.id_);
  Detach(index);
  RebuildDirtyBodies();
  ColliderSlot& s = colliders[size_t(index)];
  // Swap-remove the record.
  int last = int(shapes.size()) - 1;
  if (s.dense != last) {
    shapes[size_t(s.dense)] = shapes[size_t(last)];
    shapeOwner[size_t(s.dense)] = shapeOwner[size_t(last)];
    colliders[size_t(shapeOwner[size_t(s.dense)])].dense = s.dense;
  }
  shapes.pop_back();
  shapeOwner.pop_back();
  s.dense = -1;
  s.enabled = false;
  // A later enable is a new contact, whatever it touches then.
  PurgePairs(c.id_);
}

void PhysicsWorldImpl::ReleaseCollider(Collider& c) {
  if (!SlotOf(c)) return;
  RemoveCollider(c);
  int index = SlotOfId(c.id_);
  ColliderSlot& s = colliders[size_t(index)];
  s.shape.reset();
  s.object.reset();
  s.component = nullptr;
  s.attachDirty = false;
  s.generation = (s.generation + 1) & 0xFFFu;
  if (s.generation == 0) s.generation = 1;
  freeColliders.push_back(index);
  c.id_ = 0;
}

void PhysicsWorldImpl::ColliderChanged(Collider& c) {
  ColliderSlot* s = SlotOf(c);
  if (!s || !s->enabled) return;
  int index = SlotOfId(c.id_);
  if (s->trigger != c.isTrigger()) {
    Detach(index);
    Attach(index, FindBodyFor(c));
  }
  colliders[size_t(index)].dirty = true;
  SyncCollider(index, true);
  RebuildDirtyBodies();
}

void PhysicsWorldImpl::QueueAttach(Collider& c) {
  ColliderSlot* s = SlotOf(c);
  if (!s || !s->enabled || s->attachDirty) return;
  s->attachDirty = true;
  attachDirty.push_back(SlotOfId(c.id_));
}

void PhysicsWorldImpl::PurgePairs(uint32_t id) {
  auto has = [id](uint64_t key) { return uint32_t(key >> 32) == id || uint32_t(key) == id; };
  previousPairs.erase(std::remove_if(previousPairs.begin(), previousPairs.end(), has), previousPairs.end());
}

void PhysicsWorldImpl::SyncCollider(int c, bool force) {
  ColliderSlot& s = colliders[size_t(c)];
  if (!s.enabled) return;
  const Collider& col = *s.component;
  uint32_t version = ChainVersion(col.transform());
  ColliderShape& rec = shapes[size_t(s.dense)];
  int layer = col.gameObject()->layer();
  bool layerChanged = layer != int(rec.layer) || (s.layerBits != (1u << layer));
  if (!force && !s.dirty && version == s.syncedVersion && !layerChanged) return;
  ComputeRecord(c, rec);
  ShapeDims dims = DimsOf(rec);
  bool rebuilt = false;
  if (!(dims == s.built)) {
    retired.push_back(std::move(s.shape));  // still referenced until the object or body is updated
    s.shape = BuildShape(dims, layer);
    s.built = dims;
    rebuilt = true;
  }
  if (layerChanged) RefreshLayers(c);
  if (s.standalone) {
    btCollisionObject* o = s.object.get();
    o->setFriction(col.friction());
    o->setRestitution(col.bounciness());
    if (rebuilt || layerChanged) {
      // Re-entering makes the broadphase filter and the narrowphase start afresh with the new shape.
      dynamics.removeCollisionObject(o);
      o->setCollisionShape(s.shape.get());
      o->setWorldTransform(PoseOf(rec));
      o->setInterpolationWorldTransform(PoseOf(rec));
      dynamics.addCollisionObject(o);
    } else {
      o->setWorldTransform(PoseOf(rec));
      o->setInterpolationWorldTransform(PoseOf(rec));
      dynamics.updateSingleAabb(o);
    }
  } else if (s.body >= 0) {
    BodySlot& b = bodies[size_t(s.body)];
    btTransform local = BodyPoseOf(*b.component).inverse() * PoseOf(rec);
    if (rebuilt || layerChanged || s.dirty) {
      s.local = local;
      MarkBodyDirty(s.body);
    } else if (!NearlyEqual(local, s.local)) {
      s.local = local;
      if (b.compound && s.child >= 0 && !b.shapeDirty) {
        b.compound->updateChildTransform(s.child, local, true);
        dynamics.updateSingleAabb(b.body.get());
      } else {
        MarkBodyDirty(s.body);  // a lone shape that left the body's origin needs a compound
      }
    }
  }
  s.syncedVersion = version;
  s.dirty = false;
}

void PhysicsWorldImpl::SyncColliders(bool staticOnly) {
  for (size_t i = 0; i < shapeOwner.size(); ++i) {
    int c = shapeOwner[i];
    if (staticOnly && colliders[size_t(c)].body >= 0) continue;
    SyncCollider(c, false);
  }
  RebuildDirtyBodies();
}

void PhysicsWorld::SyncTransforms() {
  auto& m = *impl_;
  m.ResolveAttachments();
  m.SortBodies();
  m.SyncBodiesFromTransforms();
  m.SyncColliders(false);
}

}  // namespace sm
