#pragma once
/// Joints: constraints that tie the rigid body on their object to a connected body (or to the world).
///
/// A joint sits next to a Rigidbody and acts while it is enabled on an active object and both bodies are simulated:
/// it is built at the next physics step after that (so scene files may list joints before their bodies) and taken
/// out of the simulation as soon as either body leaves it (disabled, deactivated, destroyed); it comes back when
/// they return. The pose the two bodies have when the joint is built is its rest pose. Without a connected body the
/// joint holds its body to the world at the anchor's position at that moment.
///
/// A joint breaks when holding its bodies together takes more than `breakForce` newtons in one step: it leaves the
/// simulation at once, `broken()` turns true and the component is destroyed at the end of the frame.
#include <limits>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

class btTypedConstraint;
class btRigidBody;
class btTransform;

namespace sm {

class PhysicsWorldImpl;
class Rigidbody;

class Joint : public Component {
  SM_COMPONENT(Joint, Component)
  static void Reflect(TypeBuilder<Joint>& t);

  Ref<Rigidbody> connectedBody;  ///< the other body; none ties the body to the world
  Vec3 anchor{0.0f};             ///< the joint's point, in this object's local space (scaled with it)
  Vec3 axis{1, 0, 0};            ///< the joint's main axis in this object's local space (any length but zero)
  /// Newtons the joint withstands before breaking; infinity (the default), 0 or less never break.
  float breakForce = std::numeric_limits<float>::infinity();
  bool enableCollision = false;  ///< whether the two joined bodies still collide with each other

  /// True from the step in which the joint broke (it no longer acts).
  [[nodiscard]] bool broken() const { return broken_; }
  /// True while the joint is in the simulation (both bodies simulated, not broken).
  [[nodiscard]] bool isActive() const;
  /// The rigid body on this joint's object (looked up at each use), or nullptr.
  [[nodiscard]] Rigidbody* body() const;

  void OnEnable() override;
  void OnDisable() override;
  ~Joint() override;

 protected:
  /// Builds the Bullet constraint between `a` (this body) and `b` (the connected body, or Bullet's fixed body) with
  /// the joint frames in each body's space (x along `axis`).
  [[nodiscard]] virtual btTypedConstraint* Build(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                 const btTransform& frameB) const = 0;
  /// Replaces out-of-range field values (logged); run when the joint is built.
  virtual void ValidateFields();
  /// The frames' y direction in this object's space (made normal to `axis`).
  [[nodiscard]] virtual Vec3 secondaryAxis() const { return {0, 1, 0}; }
  /// The constraint while the joint is in the simulation, else nullptr.
  [[nodiscard]] btTypedConstraint* constraint() const;

 private:
  friend class PhysicsWorldImpl;
  bool broken_ = false;
  int slot_ = -1;  // joint slot in the physics world, -1 when not registered
};

/// Turns about `axis` through `anchor` only, within [lowerLimit, upperLimit] degrees when `useLimits`.
class HingeJoint final : public Joint {
  SM_COMPONENT(HingeJoint, Joint)
  static void Reflect(TypeBuilder<HingeJoint>& t);

  bool useLimits = false;
  float lowerLimit = -45;  ///< degrees from the rest pose (-180..0)
  float upperLimit = 45;   ///< degrees from the rest pose (0..180)

  /// The current angle about the axis from the rest pose, degrees; 0 while the joint is not active.
  [[nodiscard]] float angle() const;

 protected:
  btTypedConstraint* Build(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                           const btTransform& frameB) const override;
  void ValidateFields() override;
};

/// A ball joint: the connected body may tilt `axis` by at most `swingSpan1` towards `swingAxis` and `swingSpan2`
/// towards the direction normal to both (an elliptic cone), and twist about it by at most `twistSpan`; all
/// half-angles in degrees from the rest pose.
class ConeTwistJoint final : public Joint {
  SM_COMPONENT(ConeTwistJoint, Joint)
  static void Reflect(TypeBuilder<ConeTwistJoint>& t);

  Vec3 swingAxis{0, 1, 0};  ///< local; made normal to `axis`
  float swingSpan1 = 45;    ///< degrees, 0..180
  float swingSpan2 = 45;    ///< degrees, 0..180
  float twistSpan = 20;     ///< degrees, 0..180

 protected:
  btTypedConstraint* Build(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                           const btTransform& frameB) const override;
  void ValidateFields() override;
  [[nodiscard]] Vec3 secondaryAxis() const override { return swingAxis; }
};

/// Holds the two bodies in their rest pose relative to each other.
class FixedJoint final : public Joint {
  SM_COMPONENT(FixedJoint, Joint)

 protected:
  btTypedConstraint* Build(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                           const btTransform& frameB) const override;
};

}  // namespace sm
