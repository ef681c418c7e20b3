#pragma once
/// Colliders: the shapes that bodies collide with and that the queries find.
///
/// A collider follows its object's transform (position, rotation and lossyScale) at every physics step, whether it
/// was moved, re-parented or scaled. It belongs to the nearest enabled Rigidbody on its object or an ancestor and
/// moves with it; without one it is static (it can still be moved by its transform, but pushes without a velocity).
/// A plane is always static. A collider takes part while it is enabled on an active object; enabling and disabling
/// take effect at once, also for the queries. Setters may be called at any time; shapes are rebuilt at the next sync.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/physics/collider_shape.h"

namespace sm {

class PhysicsWorldImpl;
class Rigidbody;

class Collider : public Component {
  SM_COMPONENT(Collider, Component)
  static void Reflect(TypeBuilder<Collider>& t);

  [[nodiscard]] virtual ShapeType shapeType() const = 0;

  /// A trigger reports overlaps (Contact::isTrigger) but does not push or get pushed.
  [[nodiscard]] bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool on);
  /// Centre of the shape in the object's local space (scaled with the object).
  [[nodiscard]] Vec3 center() const { return center_; }
  void SetCenter(Vec3 c);
  /// Coulomb friction, 0 or more (combined with the other side's by multiplication).
  [[nodiscard]] float friction() const { return friction_; }
  void SetFriction(float f);
  /// Restitution 0..1 (combined with the other side's by multiplication).
  [[nodiscard]] float bounciness() const { return bounciness_; }
  void SetBounciness(float b);

  /// Registry id while the collider is known to its world's physics (from its first enable to its destruction),
  /// else 0. Stable for the collider's lifetime.
  [[nodiscard]] uint32_t id() const { return id_; }
  /// The rigid body this collider moves with, or nullptr when static (as of the last sync).
  [[nodiscard]] Rigidbody* attachedRigidbody() const;
  /// The world shape as of the last sync; a default record when the collider is not enabled.
  [[nodiscard]] ColliderShape worldShape() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Preallocate() override;
  void OnParentChanged() override;
  ~Collider() override;

 protected:
  /// Brings the shape up to date at once (call from setters of shape parameters).
  void MarkShapeDirty();
  /// Replaces field values that content or code set out of range (logged); run when the collider is enabled.
  virtual void ValidateFields();

 private:
  friend class PhysicsWorldImpl;
  bool isTrigger_ = false;
  Vec3 center_{0.0f};
  float friction_ = 0.6f;
  float bounciness_ = 0.0f;
  uint32_t id_ = 0;
};

/// A sphere of `radius` around `center`, scaled by the largest axis of the object's scale.
class SphereCollider final : public Collider {
  SM_COMPONENT(SphereCollider, Collider)
  static void Reflect(TypeBuilder<SphereCollider>& t);
  [[nodiscard]] ShapeType shapeType() const override { return ShapeType::Sphere; }
  /// Radius in local units (unscaled), 0 or more.
  [[nodiscard]] float radius() const { return radius_; }
  void SetRadius(float r);

 private:
  void ValidateFields() override;
  float radius_ = 0.5f;
};

/// A box of `size` (full edge lengths in local units) around `center`, along the object's axes.
class BoxCollider final : public Collider {
  SM_COMPONENT(BoxCollider, Collider)
  static void Reflect(TypeBuilder<BoxCollider>& t);
  [[nodiscard]] ShapeType shapeType() const override { return ShapeType::Box; }
  [[nodiscard]] Vec3 size() const { return size_; }
  void SetSize(Vec3 s);

 private:
  void ValidateFields() override;
  Vec3 size_{1.0f};
};

/// A capsule: total `height` (end to end, including the caps) along local axis `direction` (0 x, 1 y, 2 z).
class CapsuleCollider final : public Collider {
  SM_COMPONENT(CapsuleCollider, Collider)
  static void Reflect(TypeBuilder<CapsuleCollider>& t);
  [[nodiscard]] ShapeType shapeType() const override { return ShapeType::Capsule; }
  [[nodiscard]] float radius() const { return radius_; }
  void SetRadius(float r);
  /// End-to-end length in local units; a height below 2 × radius gives a sphere.
  [[nodiscard]] float height() const { return height_; }
  void SetHeight(float h);
  [[nodiscard]] int direction() const { return direction_; }
  /// 0 = x, 1 = y, 2 = z; other values are logged and ignored.
  void SetDirection(int axis);

 private:
  void ValidateFields() override;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

/// An infinite floor: the half-space below the plane through `center` whose normal is the object's up (+y).
/// Always static; scale does not apply.
class PlaneCollider final : public Collider {
  SM_COMPONENT(PlaneCollider, Collider)
  [[nodiscard]] ShapeType shapeType() const override { return ShapeType::Plane; }
};

}  // namespace sm
