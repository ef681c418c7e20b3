// Joints inside PhysicsWorldImpl: registration, building constraints once both bodies are simulated, dropping them
// when a body leaves, and breaking.
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics_world_internal.h"

namespace sm {

namespace {

constexpr int JOINT_ITERATIONS = 40;

// The joint frame in the body's space: origin at the (scaled) anchor, x along the axis, y toward `secondary`.
btTransform LocalFrame(Vec3 anchor, Vec3 scale, Vec3 axis, Vec3 secondary) {
  Vec3 x = glm::normalize(axis);
  Vec3 y = secondary - x * glm::dot(secondary, x);
  if (glm::length(y) < 1e-4f) {
    // Any direction normal to the axis will do.
    Vec3 probe = std::abs(x.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    y = probe - x * glm::dot(probe, x);
  }
  y = glm::normalize(y);
  Vec3 z = glm::cross(x, y);
  btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
  return btTransform(basis, ToBt(anchor * scale));
}

}  // namespace

void PhysicsWorldImpl::AddJoint(Joint& j) {
  if (j.slot_ >= 0) return;
  int index;
  if (!freeJoints.empty()) {
    index = freeJoints.back();
    freeJoints.pop_back();
  } else {
    index = int(joints.size());
    joints.emplace_back();
  }
  joints[size_t(index)] = JointSlot{};
  joints[size_t(index)].component = &j;
  j.slot_ = index;
}

void PhysicsWorldImpl::DropConstraint(JointSlot& j) {
  if (!j.constraint) return;
  dynamics.removeConstraint(j.constraint.get());
  // The bodies may have been resting against the joint: let them feel its absence.
  if (j.bodyA >= 0 && bodies[size_t(j.bodyA)].body) bodies[size_t(j.bodyA)].body->activate(true);
  if (j.bodyB >= 0 && bodies[size_t(j.bodyB)].body) bodies[size_t(j.bodyB)].body->activate(true);
  j.constraint.reset();
  j.bodyA = j.bodyB = -1;
}

void PhysicsWorldImpl::RemoveJoint(Joint& j) {
  int index = j.slot_;
  if (index < 0 || index >= int(joints.size()) || joints[size_t(index)].component != &j) return;
  DropConstraint(joints[size_t(index)]);
  joints[size_t(index)].component = nullptr;
  freeJoints.push_back(index);
  j.slot_ = -1;
}

void PhysicsWorldImpl::DropJointsOfBody(int body) {
  for (JointSlot& j : joints)
    if (j.constraint && (j.bodyA == body || j.bodyB == body)) DropConstraint(j);
}

void PhysicsWorldImpl::BuildJoints(float step) {
  for (JointSlot& j : joints) {
    Joint* joint = j.component;
    if (!joint || joint->broken_) continue;
    float threshold = std::isfinite(joint->breakForce) && joint->breakForce > 0 ? joint->breakForce * step
                                                                                : float(SIMD_INFINITY);
    if (j.constraint) {
      j.constraint->setBreakingImpulseThreshold(threshold);
      continue;
    }
    Rigidbody* a = joint->body();
    if (!a || a->slot_ < 0 || !bodies[size_t(a->slot_)].inWorld) continue;
    // A connected body that was set and is gone (or not simulated) holds the joint back; it never falls back to
    // the world.
    Rigidbody* b = joint->connectedBody.get();
    bool toWorld = !joint->connectedBody.handle();
    if (!toWorld && (!b || b->slot_ < 0 || !bodies[size_t(b->slot_)].inWorld)) continue;
    if (b == a) continue;
    joint->ValidateFields();
    btRigidBody& bodyA = *bodies[size_t(a->slot_)].body;
    btRigidBody& bodyB = toWorld ? btTypedConstraint::getFixedBody() : *bodies[size_t(b->slot_)].body;
    btTransform frameA = LocalFrame(joint->anchor, a->transform()->lossyScale(), joint->axis,
                                    joint->secondaryAxis());
    // The rest pose is the pose the bodies have now.
    btTransform world = bodyA.getWorldTransform() * frameA;
    btTransform frameB = toWorld ? world : bodyB.getWorldTransform().inverse() * world;
    j.constraint.reset(joint->Build(bodyA, bodyB, frameA, frameB));
    j.constraint->setBreakingImpulseThreshold(threshold);
    // Limits must hold against whatever leans on them (a ragdoll's limbs under a hit): more iterations than
    // contacts need.
    j.constraint->setOverrideNumSolverIterations(JOINT_ITERATIONS);
    dynamics.addConstraint(j.constraint.get(), !joint->enableCollision);
    j.bodyA = a->slot_;
    j.bodyB = toWorld ? -1 : b->slot_;
    bodyA.activate(true);
    if (!toWorld) bodyB.activate(true);
  }
}

void PhysicsWorldImpl::CheckBrokenJoints() {
  for (JointSlot& j : joints) {
    if (!j.constraint || j.constraint->isEnabled()) continue;
    Joint* joint = j.component;
    DropConstraint(j);
    joint->broken_ = true;
    world.Destroy(joint);
  }
}

void PhysicsWorldImpl::ReleaseJoints() {
  for (JointSlot& j : joints) {
    if (j.constraint) dynamics.removeConstraint(j.constraint.get());
    j.constraint.reset();
    if (j.component) j.component->slot_ = -1;
    j.component = nullptr;
  }
}

}  // namespace sm
