// The fixed step of PhysicsWorld: sync from transforms, Bullet's step, write-back, and contact-begin tracking.
#include <algorithm>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world_internal.h"

namespace sm {

// Manifold points closer than this (after the step) begin a contact; a pair then stays in contact while Bullet keeps
// any point for it (up to its breaking distance), so resting bodies do not flicker in and out of contact.
static constexpr float TOUCH_DISTANCE = 1e-3f;

void PhysicsWorld::RigidStep(float dt) {
  auto& m = *impl_;
  if (!(dt > 0)) return;
  m.dt = dt;
  m.ResolveAttachments();
  m.SortBodies();
  m.SyncBodiesFromTransforms();
  m.SyncColliders(false);
  m.PrepareBodies(dt);
  m.BuildJoints(dt);
  m.dynamics.stepSimulation(dt, 0, dt);
  m.CheckBrokenJoints();
  m.FinishBodies();
  m.dynamics.updateAabbs();  // the bodies' broadphase boxes at their new poses, for the queries
  m.SyncColliders(false);    // colliders that moved with their bodies
  m.CollectContacts();
  ++m.steps;
}

void PhysicsWorld::SoftStep(float) {
  // After the soft-body solver moved its balls: their static contact spheres follow, for this frame's queries.
  impl_->SyncColliders(true);
}

void PhysicsWorld::Contacts() { impl_->DeliverContacts(); }

void PhysicsWorldImpl::SyncBodiesFromTransforms() {
  for (int i : bodyOrder) {
    BodySlot& b = bodies[size_t(i)];
    const Transform* t = b.component->transform();
    uint32_t version = ChainVersion(t);
    if (version == b.syncedVersion) continue;
    // Moved by code (or with a parent): a teleport that keeps the velocity.
    btTransform pose = BodyPoseOf(*b.component);
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    if (!b.component->isKinematic()) b.body->activate(true);
    if (b.inWorld) dynamics.updateSingleAabb(b.body.get());
    b.syncedVersion = version;
  }
}

void PhysicsWorldImpl::PrepareBodies(float step) {
  const btVector3 gravity = ToBt(settings.gravity);
  for (int i : bodyOrder) {
    BodySlot& b = bodies[size_t(i)];
    btRigidBody* body = b.body.get();
    const Rigidbody& rb = *b.component;
    b.preStepVelocity = FromBt(body->getLinearVelocity());
    body->setDamping(BulletDamping(rb.drag(), step), BulletDamping(rb.angularDrag(), step));
    if (!b.hasMove && !b.hasTurn) continue;
    btTransform now = body->getWorldTransform();
    btVector3 toPos = b.hasMove ? ToBt(b.moveTarget) : now.getOrigin();
    btQuaternion toRot = b.hasTurn ? ToBt(glm::normalize(b.turnTarget)) : now.getRotation();
    if (rb.isKinematic()) {
      // Bullet derives the kinematic velocity from the old and new pose, so what it meets is pushed.
      body->setWorldTransform(btTransform(toRot, toPos));
      if (b.inWorld) dynamics.updateSingleAabb(body);
      continue;
    }
    // A dynamic body travels there by velocity for one step, so that contacts can stop it; its own velocity is
    // given back afterwards.
    b.restoreVelocity = true;
    b.savedLinear = body->getLinearVelocity();
    b.savedAngular = body->getAngularVelocity();
    btVector3 lf = body->getLinearFactor(), af = body->getAngularFactor();
    if (b.hasMove) {
      btVector3 v = (toPos - now.getOrigin()) / step;
      if (rb.useGravity()) v -= gravity * step * lf;  // the solver adds gravity's share of this step
      body->setLinearVelocity(v * lf);
    }
    if (b.hasTurn) {
      btQuaternion dq = toRot * now.getRotation().inverse();
      if (dq.getW() < 0) dq = -dq;  // the short way round
      btVector3 axis = dq.getAxis();
      btScalar angle = dq.getAngle();
      body->setAngularVelocity(axis * (angle / step) * af);
    }
    body->setDamping(0, 0);
    body->activate(true);
  }
}

void PhysicsWorldImpl::FinishBodies() {
  // Parents before children, so that a child's local pose is taken relative to its parent's new pose.
  for (int i : bodyOrder) {
    BodySlot& b = bodies[size_t(i)];
    btRigidBody* body = b.body.get();
    bool moved = b.hasMove || b.hasTurn;
    b.hasMove = b.hasTurn = false;
    if (b.restoreVelocity) {
      body->setLinearVelocity(b.savedLinear);
      body->setAngularVelocity(b.savedAngular);
      b.restoreVelocity = false;
    }
    bool write = b.component->isKinematic() ? moved : (body->isActive() || b.hasBodyAncestor || moved);
    if (!write) continue;
    const btTransform& pose = body->getWorldTransform();
    b.component->transform()->SetPositionAndRotation(FromBt(pose.getOrigin()),
                                                     glm::normalize(FromBt(pose.getRotation())));
  }
  for (int i : bodyOrder) bodies[size_t(i)].syncedVersion = ChainVersion(bodies[size_t(i)].component->transform());
}

int PhysicsWorldImpl::ColliderOfPoint(const btCollisionObject* o, int index) const {
  int kind = o->getUserIndex2();
  if (kind == KIND_COLLIDER) return o->getUserIndex();
  if (kind != KIND_BODY) return -1;
  const BodySlot& b = bodies[size_t(o->getUserIndex())];
  if (b.solids.empty()) return -1;
  if (!b.compound) return b.solids[0];
  return index >= 0 && index < int(b.solids.size()) ? b.solids[size_t(index)] : -1;
}

Vec3 PhysicsWorldImpl::LogicalVelocity(int c) const {
  int body = colliders[size_t(c)].body;
  return body >= 0 ? bodies[size_t(body)].preStepVelocity : Vec3(0.0f);
}

void PhysicsWorldImpl::CollectContacts() {
  touches.clear();
  uint32_t ordinal = 0;
  int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* mf = dispatcher.getManifoldByIndexInternal(i);
    if (mf->getNumContacts() == 0) continue;
    const btCollisionObject* o0 = mf->getBody0();
    const btCollisionObject* o1 = mf->getBody1();
    // Bullet measured these points before it moved the bodies; measure again at the poses after the step, so that
    // a ball that the solver stopped exactly on the floor counts as touching in the step it arrived.
    mf->refreshContactPoints(o0->getWorldTransform(), o1->getWorldTransform());
    int n = mf->getNumContacts();
    for (int p = 0; p < n; ++p) {
      const btManifoldPoint& pt = mf->getContactPoint(p);
      int c0 = ColliderOfPoint(o0, pt.m_index0);
      int c1 = ColliderOfPoint(o1, pt.m_index1);
      if (c0 < 0 || c1 < 0 || c0 == c1) continue;
      const ColliderSlot& s0 = colliders[size_t(c0)];
      const ColliderSlot& s1 = colliders[size_t(c1)];
      if (!s0.enabled || !s1.enabled) continue;
      uint32_t id0 = s0.component->id_, id1 = s1.component->id_;
      bool swap = id0 > id1;
      TouchPoint tp;
      tp.key = swap ? (uint64_t(id1) << 32 | id0) : (uint64_t(id0) << 32 | id1);
      tp.ordinal = ordinal++;
      tp.a = swap ? c1 : c0;
      tp.b = swap ? c0 : c1;
      tp.touching = pt.getDistance() <= TOUCH_DISTANCE;
      // Bullet's normal points from body 1 toward body 0; ours from b toward a.
      Vec3 normal = FromBt(pt.m_normalWorldOnB);
      tp.point.normal = swap ? -normal : normal;
      tp.point.point = 0.5f * (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB()));
      tp.point.separation = pt.getDistance();
      touches.push_back(tp);
    }
  }
  std::sort(touches.begin(), touches.end(), [](const TouchPoint& x, const TouchPoint& y) {
    return x.key != y.key ? x.key < y.key : x.ordinal < y.ordinal;
  });
  currentPairs.clear();
  for (size_t i = 0; i < touches.size();) {
    size_t j = i;
    bool touching = false;
    while (j < touches.size() && touches[j].key == touches[i].key) touching |= touches[j++].touching;
    uint64_t key = touches[i].key;
    bool before = std::binary_search(previousPairs.begin(), previousPairs.end(), key);
    if (before || touching) currentPairs.push_back(key);
    if (!before && touching) {
      // The deepest points first.
      std::sort(touches.begin() + std::ptrdiff_t(i), touches.begin() + std::ptrdiff_t(j),
                [](const TouchPoint& x, const TouchPoint& y) {
                  return x.point.separation != y.point.separation ? x.point.separation < y.point.separation
                                                                  : x.ordinal < y.ordinal;
                });
      const TouchPoint& first = touches[i];
      const ColliderSlot& a = colliders[size_t(first.a)];
      const ColliderSlot& b = colliders[size_t(first.b)];
      PendingContact& e = pending.emplace_back();
      e.a = a.component;
      e.b = b.component;
      e.bodyA = a.body >= 0 ? bodies[size_t(a.body)].component : nullptr;
      e.bodyB = b.body >= 0 ? bodies[size_t(b.body)].component : nullptr;
      e.velocityA = LogicalVelocity(first.a);
      e.velocityB = LogicalVelocity(first.b);
      e.trigger = a.trigger || b.trigger;
      e.pointCount = int(std::min<size_t>(j - i, Contact::MAX_POINTS));
      for (int k = 0; k < e.pointCount; ++k) e.points[size_t(k)] = touches[i + size_t(k)].point;
    }
    i = j;
  }
  // Keys were visited in sorted order, so currentPairs is sorted for the next step's binary search.
  std::swap(previousPairs, currentPairs);
}

static void Deliver(Collider* receiver, const Ref<Rigidbody>& body, const Contact& c) {
  Object* o = receiver->gameObject();
  World::DeliverContact(*o, c);
  // A collider on a child of its body tells the body's object as well.
  if (Rigidbody* rb = body.get(); rb && rb->gameObject() != o) World::DeliverContact(*rb->gameObject(), c);
}

void PhysicsWorldImpl::DeliverContacts() {
  if (pending.empty()) return;
  // Hooks run here and may add or remove colliders; deliver from a list the step cannot touch meanwhile.
  delivering.clear();
  std::swap(delivering, pending);
  for (size_t i = 0; i < delivering.size(); ++i) {
    const PendingContact& e = delivering[i];
    // Both sides hear of the contact even if the first one's hook disables or destroys the other collider.
    if (Collider* a = e.a.get(); a && e.b.get()) {
      Contact c;
      c.thisCollider = e.a;
      c.collider = e.b;
      c.gameObject = e.b->gameObject();
      c.rigidbody = e.bodyB;
      c.points = e.points;
      c.pointCount = e.pointCount;
      c.relativeVelocity = e.velocityA - e.velocityB;
      c.velocity = e.velocityA;
      c.otherVelocity = e.velocityB;
      c.isTrigger = e.trigger;
      Deliver(a, e.bodyA, c);
    }
    if (Collider* b = e.b.get(); b && e.a.get()) {
      Contact c;
      c.thisCollider = e.b;
      c.collider = e.a;
      c.gameObject = e.a->gameObject();
      c.rigidbody = e.bodyA;
      c.points = e.points;
      for (auto& p : c.points) p.normal = -p.normal;
      c.pointCount = e.pointCount;
      c.relativeVelocity = e.velocityB - e.velocityA;
      c.velocity = e.velocityB;
      c.otherVelocity = e.velocityA;
      c.isTrigger = e.trigger;
      Deliver(b, e.bodyB, c);
    }
  }
  delivering.clear();
}

}  // namespace sm
