/*
 * Registers joints with the physics world and makes the Bullet constraint for each kind. Enabling
 * only adds the joint; the physics world later calls Build with both bodies and their joint
 * frames, and keeps the result in the joint's slot. Everything that asks about the live joint goes
 * through constraint(), which reads that slot and gives nullptr while nothing is built.
 */
#include "platform/physics/joint.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world_internal.h"

namespace sm {

namespace {

PhysicsWorldImpl* ImplOf(const Component& c) {
  PhysicsWorld* pw = c.world().FindSystem<PhysicsWorld>();
  return pw ? &pw->impl() : nullptr;
}

float Rad(float degrees) { return degrees * float(SIMD_PI) / 180.0f; }

float ClampSpan(float degrees, float lo, float hi, const Object& o, const char* field) {
  if (std::isfinite(degrees) && degrees >= lo && degrees <= hi) return degrees;
  // A finite value moves to the nearer bound, so 200 in 0..180 becomes 180. NaN and infinities
  // become 0, which lies within each range used in this file.
  float used = std::isfinite(degrees) ? std::fmin(std::fmax(degrees, lo), hi) : 0.0f;
  LogWarning("physics", Str("'", o.name, "': joint ", field, " must be within ", lo, "..", hi, " degrees (got ",
                            degrees, "); ", used, " used"));
  return used;
}

// Bullet's hinge turns about its frame's z axis; our frames carry the joint axis on x.
const btTransform& XToZ() {
  // A quarter turn about y carries z (0, 0, 1) onto x (1, 0, 0), so the z axis of frame * XToZ()
  // is the joint axis.
  static const btTransform t(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));
  return t;
}

}  // namespace

// broken_ and slot_ are left out because they are run-time state, not content.
void Joint::Reflect(TypeBuilder<Joint>& t) {
  t.Field<&Joint::connectedBody>("connectedBody");
  t.Field<&Joint::anchor>("anchor");
  t.Field<&Joint::axis>("axis");
  t.Field<&Joint::breakForce>("breakForce");
  t.Field<&Joint::enableCollision>("enableCollision");
}

Rigidbody* Joint::body() const { return gameObject()->GetComponent<Rigidbody>(); }

btTypedConstraint* Joint::constraint() const {
  PhysicsWorldImpl* m = slot_ >= 0 ? ImplOf(*this) : nullptr;
  // A registered joint may have an empty slot while it waits for its bodies, so a valid slot_
  // alone does not mean the joint is active.
  return m ? m->joints[size_t(slot_)].constraint.get() : nullptr;
}

bool Joint::isActive() const { return constraint() != nullptr; }

void Joint::ValidateFields() {
  // A length near zero has no usable direction; other lengths pass unchanged.
  if (!std::isfinite(axis.x) || !std::isfinite(axis.y) || !std::isfinite(axis.z) || glm::length(axis) < 1e-6f) {
    LogWarning("physics", Str("'", gameObject()->name, "': joint axis must be a direction; (1, 0, 0) used"));
    axis = {1, 0, 0};
  }
  // Infinity means unbreakable, so NaN turns into a joint that holds.
  if (std::isnan(breakForce)) breakForce = std::numeric_limits<float>::infinity();
}

void Joint::OnEnable() {
  // A broken joint stays out even if it is disabled and enabled again before it is destroyed.
  if (!broken_) world().GetSystem<PhysicsWorld>().impl().AddJoint(*this);
}

void Joint::OnDisable() {
  if (PhysicsWorldImpl* m = ImplOf(*this)) m->RemoveJoint(*this);
}

Joint::~Joint() {
  // Covers a joint that is still registered when freed, so that the physics world does not keep a
  // slot pointing at it.
  if (slot_ >= 0 && gameObject())
    if (PhysicsWorldImpl* m = ImplOf(*this)) m->RemoveJoint(*this);
}

// ---- kinds --------------------------------------------------------------------------------------------------------

void HingeJoint::Reflect(TypeBuilder<HingeJoint>& t) {
  t.Field<&HingeJoint::useLimits>("useLimits");
  t.Field<&HingeJoint::lowerLimit>("lowerLimit");
  t.Field<&HingeJoint::upperLimit>("upperLimit");
}

void HingeJoint::ValidateFields() {
  Joint::ValidateFields();
  // The two ranges meet at 0, so lower never exceeds upper and the rest pose is always allowed.
  lowerLimit = ClampSpan(lowerLimit, -180, 0, *gameObject(), "lowerLimit");
  upperLimit = ClampSpan(upperLimit, 0, 180, *gameObject(), "upperLimit");
}

btTypedConstraint* HingeJoint::Build(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                     const btTransform& frameB) const {
  // Both frames get the same turn, which keeps the rest angle at 0. The slot's smart pointer takes
  // over the new constraint.
  auto* h = new btHingeConstraint(a, b, frameA * XToZ(), frameB * XToZ(), false);
  // Without this call Bullet's hinge turns freely. The last three arguments are softness, bias and
  // relaxation.
  if (useLimits) h->setLimit(Rad(lowerLimit), Rad(upperLimit), 1.0f, 0.6f, 1.0f);
  return h;
}

float HingeJoint::angle() const {
  btTypedConstraint* c = constraint();
  // The cast holds because this joint's slot carries what HingeJoint::Build returned. Bullet gives
  // radians, so π/2 reads as 90.
  return c ? static_cast<btHingeConstraint*>(c)->getHingeAngle() * 180.0f / float(SIMD_PI) : 0.0f;
}

void ConeTwistJoint::Reflect(TypeBuilder<ConeTwistJoint>& t) {
  t.Field<&ConeTwistJoint::swingAxis>("swingAxis");
  t.Field<&ConeTwistJoint::swingSpan1>("swingSpan1");
  t.Field<&ConeTwistJoint::swingSpan2>("swingSpan2");
  t.Field<&ConeTwistJoint::twistSpan>("twistSpan");
}

void ConeTwistJoint::ValidateFields() {
  Joint::ValidateFields();
  swingSpan1 = ClampSpan(swingSpan1, 0, 180, *gameObject(), "swingSpan1");
  swingSpan2 = ClampSpan(swingSpan2, 0, 180, *gameObject(), "swingSpan2");
  twistSpan = ClampSpan(twistSpan, 0, 180, *gameObject(), "twistSpan");
}

btTypedConstraint* ConeTwistJoint::Build(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                         const btTransform& frameB) const {
  // Bullet's cone-twist constraint twists about x, where the frames already carry the joint axis,
  // so XToZ is not needed.
  auto* c = new btConeTwistConstraint(a, b, frameA, frameB);
  c->setLimit(Rad(swingSpan1), Rad(swingSpan2), Rad(twistSpan), 1.0f, 0.6f, 1.0f);
  return c;
}

btTypedConstraint* FixedJoint::Build(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                     const btTransform& frameB) const {
  // No limits to set: the constraint itself locks both frames together.
  return new btFixedConstraint(a, b, frameA, frameB);
}

}  // namespace sm
