/*
 * Routes each Rigidbody call to one of two places: the live Bullet body when the component owns a
 * slot in the physics world, or its own fields when it does not. BodyOf makes that choice, and a
 * null result selects the field path. Bullet applies some of the freeze factors itself; elsewhere
 * the code multiplies by them, so both paths drop frozen axes. Angular velocity is in degrees at
 * the public methods and in radians in the fields and in Bullet. OnEnable brings the settings into
 * range before it registers the body, and OnDisable or the destructor takes it out.
 */
#include "platform/physics/rigidbody.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world_internal.h"

namespace sm {

namespace {

// Uses FindSystem, which may give null, so every caller handles a world without physics.
PhysicsWorldImpl* ImplOf(const Component& c) {
  PhysicsWorld* pw = c.world().FindSystem<PhysicsWorld>();
  return pw ? &pw->impl() : nullptr;
}

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

Vec3 Mask(Vec3 v, const btVector3& factor) { return {v.x * factor.x(), v.y * factor.y(), v.z * factor.z()}; }

}  // namespace

// These bindings reach the fields without passing through the setters, so their range checks do
// not run here. Velocities and pending forces are not listed.
void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
  t.Field<&Rigidbody::mass_>("mass");
  t.Field<&Rigidbody::drag_>("drag");
  t.Field<&Rigidbody::angularDrag_>("angularDrag");
  t.Field<&Rigidbody::useGravity_>("useGravity");
  t.Field<&Rigidbody::isKinematic_>("isKinematic");
  t.Field<&Rigidbody::constraints_>("constraints");
}

// The simulated body, or nullptr while the component is not simulated.
static btRigidBody* BodyOf(const Rigidbody& rb, int slot) {
  if (slot < 0) return nullptr;
  PhysicsWorldImpl* m = ImplOf(rb);
  // The owner check keeps an index that now belongs to another component from reaching that
  // component's body.
  if (!m || slot >= int(m->bodies.size()) || m->bodies[size_t(slot)].component != &rb) return nullptr;
  return m->bodies[size_t(slot)].body.get();
}

// Pushes the current fields to Bullet, then wakes the body, since a sleeping one would not respond
// to the new settings. Callers must store the field first.
static void Refresh(Rigidbody& rb, int slot) {
  if (slot < 0) return;
  if (PhysicsWorldImpl* m = ImplOf(rb)) {
    BodySlot& b = m->bodies[size_t(slot)];
    m->ApplyBodySettings(b);
    b.body->activate(true);
  }
}

static constexpr float MIN_MASS = 1e-4f;

// Picks a usable mass: with a fallback of 2, 0.00001 becomes 0.0001, while -5 or NaN gives 2. The
// fallback is tested too, and 1 kg is the last resort.
static float ValidMass(float kg, float fallback, const Object& o) {
  if (std::isfinite(kg) && kg >= MIN_MASS) return kg;
  bool tiny = std::isfinite(kg) && kg > 0;
  float used = tiny ? MIN_MASS : (std::isfinite(fallback) && fallback >= MIN_MASS ? fallback : 1.0f);
  LogWarning("physics", Str("'", o.name, "': mass must be at least ", MIN_MASS, " kg (got ", kg, "); ", used,
                            " used"));
  return used;
}

void Rigidbody::SetMass(float kg) {
  mass_ = ValidMass(kg, mass_, *gameObject());
  Refresh(*this, slot_);
}

void Rigidbody::SetDrag(float d) {
  // NaN fails the comparison as well, so it ends up as 0 like a negative drag.
  drag_ = std::isfinite(d) && d > 0 ? d : 0.0f;
  Refresh(*this, slot_);
}

void Rigidbody::SetAngularDrag(float d) {
  angularDrag_ = std::isfinite(d) && d > 0 ? d : 0.0f;
  Refresh(*this, slot_);
}

void Rigidbody::SetUseGravity(bool on) {
  useGravity_ = on;
  Refresh(*this, slot_);
}

void Rigidbody::SetIsKinematic(bool on) {
  if (isKinematic_ == on) return;
  isKinematic_ = on;
  if (btRigidBody* body = BodyOf(*this, slot_)) {
    // Velocity is cleared before the rebuild, so the body does not carry its dynamic motion into
    // the kinematic state.
    if (on) {
      body->setLinearVelocity(btVector3(0, 0, 0));
      body->setAngularVelocity(btVector3(0, 0, 0));
    }
    ImplOf(*this)->BodyChanged(*this);
  }
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
  // Bits outside the six axes are dropped: 129 & 126 leaves 0, meaning nothing is frozen.
  constraints_ = c & RigidbodyConstraints::FreezeAll;
  btVector3 lf = LinearFactorOf(constraints_), af = AngularFactorOf(constraints_);
  if (btRigidBody* body = BodyOf(*this, slot_)) {
    Refresh(*this, slot_);
    // New factors alone would leave the old speed on a frozen axis. Freezing Y turns (3, -2, 0)
    // into (3, 0, 0).
    body->setLinearVelocity(body->getLinearVelocity() * lf);
    body->setAngularVelocity(body->getAngularVelocity() * af);
  } else {
    velocity_ = Mask(velocity_, lf);
    angularVelocity_ = Mask(angularVelocity_, af);
  }
}

Vec3 Rigidbody::velocity() const {
  const btRigidBody* body = BodyOf(*this, slot_);
  return body ? FromBt(body->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(Vec3 v) {
  if (!Finite(v)) return;
  btVector3 lf = LinearFactorOf(constraints_);
  if (btRigidBody* body = BodyOf(*this, slot_)) {
    if (isKinematic_) return;
    body->setLinearVelocity(ToBt(v) * lf);
    body->activate(true);
  } else {
    velocity_ = Mask(v, lf);
  }
}

Vec3 Rigidbody::angularVelocity() const {
  const btRigidBody* body = BodyOf(*this, slot_);
  return (body ? FromBt(body->getAngularVelocity()) : angularVelocity_) * RAD2DEG;
}

void Rigidbody::SetAngularVelocity(Vec3 degreesPerSecond) {
  if (!Finite(degreesPerSecond)) return;
  btVector3 af = AngularFactorOf(constraints_);
  Vec3 w = degreesPerSecond * DEG2RAD;
  if (btRigidBody* body = BodyOf(*this, slot_)) {
    if (isKinematic_) return;
    body->setAngularVelocity(ToBt(w) * af);
    body->activate(true);
  } else {
    angularVelocity_ = Mask(w, af);
  }
}

void Rigidbody::AddForce(Vec3 v, ForceMode mode) {
  if (isKinematic_ || !Finite(v)) return;
  btVector3 lf = LinearFactorOf(constraints_);
  btRigidBody* body = BodyOf(*this, slot_);
  switch (mode) {
    case ForceMode::Force:
    case ForceMode::Acceleration: {
      // Acceleration becomes a force through the mass: 5 units/s^2 on 2 kg is 10 N. Repeated calls
      // add up until a step uses them.
      Vec3 f = mode == ForceMode::Force ? v : v * mass_;
      if (body)
        body->applyCentralForce(ToBt(f));  // Bullet applies the freeze factors itself
      else
        pendingForce_ += Mask(f, lf);
      break;
    }
    case ForceMode::Impulse:
    case ForceMode::VelocityChange: {
      // Changes velocity at once, so velocity() shows it before the next step. An impulse of 6 on
      // 2 kg adds 3 units/s.
      Vec3 dv = mode == ForceMode::Impulse ? v / mass_ : v;
      if (body)
        body->setLinearVelocity(body->getLinearVelocity() + ToBt(dv) * lf);
      else
        velocity_ += Mask(dv, lf);
      break;
    }
  }
  if (body) body->activate(true);
}

void Rigidbody::AddTorque(Vec3 v, ForceMode mode) {
  if (isKinematic_ || !Finite(v)) return;
  btVector3 af = AngularFactorOf(constraints_);
  btRigidBody* body = BodyOf(*this, slot_);
  switch (mode) {
    case ForceMode::Force:
      if (body)
        body->applyTorque(ToBt(v));
      else
        pendingTorque_ += Mask(v, af);
      break;
    case ForceMode::Acceleration:
      // Angular acceleration in degrees/s^2 over the next step.
      if (body) {
        // Multiplies by the world inertia tensor, which cancels the inverse inertia Bullet applies
        // when it integrates the torque, so the turn rate does not depend on mass or shape.
        btVector3 torque = body->getInvInertiaTensorWorld().inverse() * ToBt(v * DEG2RAD);
        body->applyTorque(torque);
      } else {
        // No Bullet inertia exists yet, so 2/5 * m * r^2 with r = 0.5 stands in, giving 0.1 * m.
        pendingTorque_ += Mask(v * DEG2RAD * mass_ * 0.1f, af);  // a solid ball of radius 0.5
      }
      break;
    // Uses the same estimated inertia when not simulated: 0.3 on 3 kg adds 1 radian/s. The
    // quotient is already in radians, so no degree conversion is made.
    case ForceMode::Impulse:
      if (body)
        body->applyTorqueImpulse(ToBt(v));
      else
        angularVelocity_ += Mask(v / (0.1f * mass_), af);
      break;
    case ForceMode::VelocityChange:
      if (body)
        body->setAngularVelocity(body->getAngularVelocity() + ToBt(v * DEG2RAD) * af);
      else
        angularVelocity_ += Mask(v * DEG2RAD, af);
      break;
  }
  if (body) body->activate(true);
}

Vec3 Rigidbody::position() const {
  const btRigidBody* body = BodyOf(*this, slot_);
  return body ? FromBt(body->getWorldTransform().getOrigin()) : transform()->position();
}

Quat Rigidbody::rotation() const {
  const btRigidBody* body = BodyOf(*this, slot_);
  return body ? glm::normalize(FromBt(body->getWorldTransform().getRotation())) : transform()->rotation();
}

void Rigidbody::MovePosition(Vec3 p) {
  if (!Finite(p)) return;
  if (!BodyOf(*this, slot_)) {
    transform()->SetPosition(p);  // not simulated yet: it will start there
    return;
  }
  BodySlot& b = ImplOf(*this)->bodies[size_t(slot_)];
  // The target waits in the slot with its own flag, so the origin is a valid target and a move
  // does not imply a turn.
  b.hasMove = true;
  b.moveTarget = p;
}

void Rigidbody::MoveRotation(Quat q) {
  if (!BodyOf(*this, slot_)) {
    transform()->SetRotation(q);
    return;
  }
  BodySlot& b = ImplOf(*this)->bodies[size_t(slot_)];
  b.hasTurn = true;
  b.turnTarget = q;
}

bool Rigidbody::IsSleeping() const {
  const btRigidBody* body = BodyOf(*this, slot_);
  return body && !isKinematic_ && !body->isActive();
}

void Rigidbody::WakeUp() {
  if (btRigidBody* body = BodyOf(*this, slot_)) body->activate(true);
}

void Rigidbody::Sleep() {
  btRigidBody* body = BodyOf(*this, slot_);
  if (!body || isKinematic_) return;
  // Bullet keeps a sleeping body's velocity, so without this the old motion would resume on
  // waking.
  body->setLinearVelocity(btVector3(0, 0, 0));
  body->setAngularVelocity(btVector3(0, 0, 0));
  body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::OnEnable() {
  // Content sets fields directly; bring them into range once, here.
  mass_ = ValidMass(mass_, 1.0f, *gameObject());
  // The negated comparison also catches NaN, which drag_ < 0 would let through; the second test
  // catches infinity.
  if (!(drag_ >= 0) || !std::isfinite(drag_)) drag_ = 0;
  if (!(angularDrag_ >= 0) || !std::isfinite(angularDrag_)) angularDrag_ = 0;
  constraints_ = constraints_ & RigidbodyConstraints::FreezeAll;
  // GetSystem creates the physics world if needed, unlike the lookup in ImplOf. It comes last so
  // that AddBody sees corrected fields.
  world().GetSystem<PhysicsWorld>().impl().AddBody(*this);
}

void Rigidbody::OnDisable() {
  if (PhysicsWorldImpl* m = ImplOf(*this)) m->RemoveBody(*this);
}

void Rigidbody::OnParentChanged() {
  if (slot_ < 0) return;
  // Only marks the order stale; bodies are kept parents first, and a new parent can change that.
  if (PhysicsWorldImpl* m = ImplOf(*this)) m->bodyOrderDirty = true;
}

Rigidbody::~Rigidbody() {
  // Covers a body still registered at destruction. The object is tested first because the world is
  // reached through the component.
  if (slot_ >= 0 && gameObject())
    if (PhysicsWorldImpl* m = ImplOf(*this)) m->RemoveBody(*this);
}

}  // namespace sm
