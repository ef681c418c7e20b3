#pragma once
/// The record a component receives in OnContactBegin: who was touched, where, and how fast they met.
///
/// Delivered in the Contacts phase of the fixed step in which two colliders first touched (never from inside the
/// physics engine), once per pair of colliders, to the components of both objects (and of the rigid body's object
/// when a collider sits on a child of its body). It is not sent again while the two stay in contact; after they
/// separate, a new touch sends a new one. A trigger overlap is reported the same way with `isTrigger` set.
#include <array>
#include <span>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace sm {

class Collider;
class Object;
class Rigidbody;

struct ContactPoint {
  Vec3 point{0.0f};       ///< world position, midway between the two surfaces
  Vec3 normal{0.0f};      ///< unit, pointing from the other collider toward the receiver's
  float separation = 0;   ///< distance between the surfaces; negative when they overlap
};

struct Contact {
  static constexpr int MAX_POINTS = 4;

  Ref<Collider> thisCollider;   ///< the receiver's collider
  Ref<Collider> collider;       ///< the other collider
  Ref<Object> gameObject;       ///< the other collider's object
  Ref<Rigidbody> rigidbody;     ///< the other collider's rigid body, or none for a static collider
  std::array<ContactPoint, MAX_POINTS> points{};
  int pointCount = 0;
  /// The receiver's velocity minus the other's (units/s), taken before the step in which they met.
  Vec3 relativeVelocity{0.0f};
  /// The receiver's and the other's own velocities before that step (zero for static colliders): how they met,
  /// before the collision changed them.
  Vec3 velocity{0.0f};
  Vec3 otherVelocity{0.0f};
  bool isTrigger = false;       ///< one of the two colliders is a trigger

  /// The contact points (at most MAX_POINTS; the deepest ones when the engine had more).
  [[nodiscard]] std::span<const ContactPoint> contacts() const {
    return {points.data(), size_t(pointCount)};
  }
};

}  // namespace sm
