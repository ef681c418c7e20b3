// Rigid bodies inside PhysicsWorldImpl: creation, settings, shape rebuilds and the hierarchy order.
#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/physics/physics_world_internal.h"

namespace sm {

// Bodies slower than these for Bullet's deactivation time (2 s) fall asleep.
static constexpr float SLEEP_LINEAR = 0.05f;   // units/s
static constexpr float SLEEP_ANGULAR = 0.05f;  // radians/s

// Bullet multiplies forces by this per world axis, so 0 freezes an axis: FreezePositionY alone
// gives (1, 0, 1).
btVector3 LinearFactorOf(RigidbodyConstraints c) {
  using RC = RigidbodyConstraints;
  return {HasAll(c, RC::FreezePositionX) ? 0.0f : 1.0f, HasAll(c, RC::FreezePositionY) ? 0.0f : 1.0f,
          HasAll(c, RC::FreezePositionZ) ? 0.0f : 1.0f};
}

btVector3 AngularFactorOf(RigidbodyConstraints c) {
  using RC = RigidbodyConstraints;
  return {HasAll(c, RC::FreezeRotationX) ? 0.0f : 1.0f, HasAll(c, RC::FreezeRotationY) ? 0.0f : 1.0f,
          HasAll(c, RC::FreezeRotationZ) ? 0.0f : 1.0f};
}

// Our drag takes drag × dt of the velocity each step; Bullet scales velocity by (1 − d)^dt. Same result for one dt.
float BulletDamping(float drag, float dt) {
  if (drag <= 0 || dt <= 0) return 0;
  float keep = 1.0f - drag * dt;
  // Drag 2 at dt 0.02 keeps 0.96 per step, so d = 1 - 0.96^50, about 0.87. Once drag × dt reaches
  // 1 nothing is left to keep, and a negative base would make pow return NaN; full damping stops
  // the body instead.
  if (keep <= 0) return 1;
  return 1.0f - std::pow(keep, 1.0f / dt);
}

// Copies the component's settings to the Bullet body. RebuildBody calls it after setting the
// collision shape, because the inertia is computed from that shape.
void PhysicsWorldImpl::ApplyBodySettings(BodySlot& b) {
  const Rigidbody& rb = *b.component;
  btRigidBody* body = b.body.get();
  // Mass 0 makes Bullet mark a body static too, so both flags are cleared before the kind is
  // chosen again.
  int flags = body->getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (rb.isKinematic()) {
    body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    body->setMassProps(0, btVector3(0, 0, 0));
    body->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    body->setCollisionFlags(flags);
    btVector3 inertia(0, 0, 0);
    const btCollisionShape* shape = body->getCollisionShape();
    if (shape == &emptyShape) {
      // Without a solid collider there is no shape to take inertia from, and Bullet treats zero
      // inertia as unturnable. The ball formula 2/5 × m × r² gives 1 for mass 10.
      float i = 0.4f * rb.mass() * 0.25f;  // a solid ball of radius 0.5
      inertia = btVector3(i, i, i);
    } else {
      shape->calculateLocalInertia(rb.mass(), inertia);
    }
    body->setMassProps(rb.mass(), inertia);
    // Undoes the kinematic branch when a body becomes dynamic. setActivationState ignores requests
    // to leave DISABLE_DEACTIVATION, so the forced variant is needed.
    if (body->getActivationState() == DISABLE_DEACTIVATION) body->forceActivationState(ACTIVE_TAG);
  }
  body->updateInertiaTensor();
  // Must follow setMassProps: setGravity stores a force, the acceleration times the current mass.
  if (rb.useGravity() && !rb.isKinematic()) {
    body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(ToBt(settings.gravity));
  } else {
    // Without this flag addRigidBody would overwrite the zero gravity of a dynamic body with the
    // world's.
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(btVector3(0, 0, 0));
  }
  body->setLinearFactor(LinearFactorOf(rb.constraints()));
  body->setAngularFactor(AngularFactorOf(rb.constraints()));
  body->setDamping(BulletDamping(rb.drag(), dt), BulletDamping(rb.angularDrag(), dt));
  body->setSleepingThresholds(SLEEP_LINEAR, SLEEP_ANGULAR);
  // Bullet keeps one material per collision object: a body takes its first solid collider's.
  if (!b.solids.empty()) {
    const Collider* c = colliders[size_t(b.solids[0])].component;
    body->setFriction(c->friction());
    body->setRestitution(c->bounciness());
  }
}

// Keeps the body out of the Bullet world while its shape and settings change, because addRigidBody
// derives the broadphase box and the gravity from the state it finds.
void PhysicsWorldImpl::RebuildBody(int index) {
  BodySlot& s = bodies[size_t(index)];
  btRigidBody* body = s.body.get();
  if (s.inWorld) {
    dynamics.removeRigidBody(body);
    s.inWorld = false;
  }
  s.solids.clear();
  for (int m : s.members) {
    // `child` is the collider's index within the body's shape; -1 stays for triggers, which are
    // not part of it.
    colliders[size_t(m)].child = -1;
    if (!colliders[size_t(m)].trigger) s.solids.push_back(m);
  }
  std::unique_ptr<btCompoundShape> old = std::move(s.compound);  // freed once the body points elsewhere
  btCollisionShape* shape = &emptyShape;
  // A lone solid collider that sits exactly on the body needs no compound: its own shape serves
  // directly, as child 0.
  if (s.solids.size() == 1 && IsIdentity(colliders[size_t(s.solids[0])].local)) {
    ColliderSlot& only = colliders[size_t(s.solids[0])];
    shape = only.shape.get();
    only.child = 0;
  } else if (!s.solids.empty()) {
    s.compound = std::make_unique<btCompoundShape>(false, int(s.solids.size()));
    s.compound->setUserPointer(this);
    for (size_t i = 0; i < s.solids.size(); ++i) {
      ColliderSlot& c = colliders[size_t(s.solids[i])];
      s.compound->addChildShape(c.local, c.shape.get());
      c.child = int(i);
    }
    shape = s.compound.get();
  }
  body->setCollisionShape(shape);
  ApplyBodySettings(s);
  RefreshBodyLayers(s);
  dynamics.addRigidBody(body);
  if (!s.component->isKinematic()) body->activate(true);  // a changed shape may overlap its neighbours now
  s.inWorld = true;
  s.shapeDirty = false;
}

void PhysicsWorldImpl::AddBody(Rigidbody& rb) {
  if (rb.slot_ >= 0) return;
  int index;
  if (!freeBodies.empty()) {
    index = freeBodies.back();
    freeBodies.pop_back();
  } else {
    index = int(bodies.size());
    bodies.emplace_back();
  }
  BodySlot& s = bodies[size_t(index)];
  {
    // A reused slot starts from defaults but keeps its generation, which RemoveBody advanced, so
    // that the new occupant differs from the old one.
    BodySlot fresh;
    fresh.generation = s.generation;
    s = std::move(fresh);
  }
  s.component = &rb;
  // Set before the colliders are reattached below, since a body without a slot is not found as
  // their owner.
  rb.slot_ = index;
  ++liveBodies;
  bodyOrderDirty = true;
  btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), nullptr, &emptyShape, btVector3(0.1f, 0.1f, 0.1f));
  s.body = std::make_unique<btRigidBody>(info);
  // The index and kind let the queries get from a Bullet object back to this slot.
  s.body->setUserIndex(index);
  s.body->setUserIndex2(KIND_BODY);
  btTransform pose = BodyPoseOf(rb);
  s.body->setWorldTransform(pose);
  s.body->setInterpolationWorldTransform(pose);
  s.syncedVersion = ChainVersion(rb.transform());
  // Colliders below the body (and on its object) now belong to it.
  std::vector<Collider*> found;
  rb.gameObject()->GetComponentsInChildren<Collider>(found);
  for (Collider* c : found)
    if (SlotOf(*c)) Reattach(SlotOfId(c->id_));
  // Marked even if no collider was reattached, so that a body without colliders is built as well.
  MarkBodyDirty(index);
  RebuildDirtyBodies();
  // What was given before the body existed.
  BodySlot& b = bodies[size_t(index)];
  if (!rb.isKinematic()) {
    // Bullet does not apply the factors to a velocity that is set, so frozen axes are zeroed here.
    // The force calls below apply them on their own, using the factors set by the rebuild.
    b.body->setLinearVelocity(ToBt(rb.velocity_) * LinearFactorOf(rb.constraints()));
    b.body->setAngularVelocity(ToBt(rb.angularVelocity_) * AngularFactorOf(rb.constraints()));
    b.body->applyCentralForce(ToBt(rb.pendingForce_));
    b.body->applyTorque(ToBt(rb.pendingTorque_));
  }
  // Cleared for kinematic bodies too, so values given before this point are not replayed if the
  // body is added again.
  rb.velocity_ = rb.angularVelocity_ = rb.pendingForce_ = rb.pendingTorque_ = Vec3(0.0f);
}

void PhysicsWorldImpl::RemoveBody(Rigidbody& rb) {
  int index = rb.slot_;
  if (index < 0 || bodies[size_t(index)].component != &rb) return;
  DropJointsOfBody(index);  // Bullet's constraints must not outlive the body they hold
  BodySlot& s = bodies[size_t(index)];
  if (s.inWorld) dynamics.removeRigidBody(s.body.get());
  s.inWorld = false;
  rb.slot_ = -1;  // FindBodyFor no longer sees it: its colliders go to an ancestor's body or become static
  // A copy, because Reattach may change the member list while the loop runs.
  std::vector<int> members = s.members;
  for (int c : members) Reattach(c);
  BodySlot& b = bodies[size_t(index)];
  b.component = nullptr;
  b.body.reset();
  b.compound.reset();
  b.members.clear();
  b.solids.clear();
  // The generation has 12 bits: 4095 wraps to 0.
  b.generation = (b.generation + 1) & 0xFFFu;
  freeBodies.push_back(index);
  --liveBodies;
  bodyOrderDirty = true;
  RebuildDirtyBodies();
  rb.velocity_ = rb.angularVelocity_ = rb.pendingForce_ = rb.pendingTorque_ = Vec3(0.0f);
}

// A body without a slot needs nothing here, since AddBody reads the settings when it creates one.
void PhysicsWorldImpl::BodyChanged(Rigidbody& rb) {
  if (rb.slot_ < 0) return;
  MarkBodyDirty(rb.slot_);
  RebuildDirtyBodies();
}

// Orders live bodies so that ancestors come before descendants; the result is kept until a body is
// added or removed or something else sets the dirty flag. Depth counts all parent transforms, not
// just those with bodies.
void PhysicsWorldImpl::SortBodies() {
  if (!bodyOrderDirty) return;
  bodyOrderDirty = false;
  bodyOrder.clear();
  for (size_t i = 0; i < bodies.size(); ++i) {
    BodySlot& b = bodies[i];
    if (!b.component) continue;
    b.depth = 0;
    b.hasBodyAncestor = false;
    for (const Transform* t = b.component->transform()->parent(); t; t = t->parent()) {
      ++b.depth;
      const Rigidbody* up = t->gameObject()->GetComponent<Rigidbody>();
      if (up && up->slot_ >= 0) b.hasBodyAncestor = true;
    }
    bodyOrder.push_back(int(i));
  }
  std::sort(bodyOrder.begin(), bodyOrder.end(), [this](int a, int b) {
    int da = bodies[size_t(a)].depth, db = bodies[size_t(b)].depth;
    // A depth 0 body in slot 5 precedes a depth 2 body in slot 1. Equal depths go by slot, which
    // keeps the order repeatable although std::sort is not stable.
    return da != db ? da < db : a < b;
  });
}

}  // namespace sm
