#pragma once
/// The pose of a scene object in its parent's space, and the hierarchy of objects.
///
/// Every object has exactly one Transform, created with it. World values are derived from the chain of parents on
/// each read (no cached state to go stale). Re-parenting keeps the world pose by default.
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sm {

class Transform final : public Component {
  SM_COMPONENT(Transform, Component)
  static void Reflect(TypeBuilder<Transform>& t);

  // Local pose (relative to the parent).
  [[nodiscard]] Vec3 localPosition() const { return localPosition_; }
  [[nodiscard]] Quat localRotation() const { return localRotation_; }
  [[nodiscard]] Vec3 localScale() const { return localScale_; }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Quat q);
  void SetLocalScale(Vec3 s);
  /// Local Euler angles in degrees (z, then x, then y).
  [[nodiscard]] Vec3 localEulerAngles() const { return math::ToEuler(localRotation_); }
  void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(math::Euler(degrees)); }

  // World pose.
  [[nodiscard]] Vec3 position() const;
  [[nodiscard]] Quat rotation() const;
  /// World scale, ignoring any shear from rotated non-uniform parents.
  [[nodiscard]] Vec3 lossyScale() const;
  void SetPosition(Vec3 p);
  void SetRotation(Quat q);
  [[nodiscard]] Vec3 eulerAngles() const { return math::ToEuler(rotation()); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(math::Euler(degrees)); }
  void SetPositionAndRotation(Vec3 p, Quat q);

  [[nodiscard]] Vec3 forward() const { return rotation() * math::FORWARD; }
  [[nodiscard]] Vec3 up() const { return rotation() * math::UP; }
  [[nodiscard]] Vec3 right() const { return rotation() * math::RIGHT; }

  [[nodiscard]] Mat4 localToWorldMatrix() const;
  [[nodiscard]] Mat4 worldToLocalMatrix() const;
  [[nodiscard]] Vec3 TransformPoint(Vec3 local) const;
  [[nodiscard]] Vec3 InverseTransformPoint(Vec3 world) const;
  [[nodiscard]] Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
  [[nodiscard]] Vec3 InverseTransformDirection(Vec3 world) const { return glm::inverse(rotation()) * world; }
  /// Scaled and rotated, not translated.
  [[nodiscard]] Vec3 TransformVector(Vec3 local) const;

  /// Moves by `delta` in world space (or local axes when `self`).
  void Translate(Vec3 delta, bool self = false);
  /// Rotates by Euler angles in degrees about the local axes (or world axes when !self).
  void Rotate(Vec3 eulerDegrees, bool self = true);
  /// Rotates about a world axis through a world point.
  void RotateAround(Vec3 point, Vec3 axis, float degrees);
  /// Turns +z toward the world point.
  void LookAt(Vec3 worldPoint, Vec3 up = math::UP);

  // Hierarchy.
  [[nodiscard]] Transform* parent() const { return parent_; }
  [[nodiscard]] Transform* root();
  /// Re-parents (nullptr: to the scene root). With `worldPositionStays` the world pose is kept, else the local one.
  /// Refuses (log line) to make an object its own ancestor.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  [[nodiscard]] int childCount() const { return int(children_.size()); }
  /// Room for `count` children, so that parenting up to that many allocates nothing (a pool's parent, at load).
  void ReserveChildren(size_t count) { children_.reserve(count); }
  [[nodiscard]] Transform* GetChild(int i) const;
  [[nodiscard]] const std::vector<Transform*>& children() const { return children_; }
  [[nodiscard]] int GetSiblingIndex() const;
  void SetSiblingIndex(int i);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  /// The descendant at a "/"-separated path of child names, or nullptr.
  [[nodiscard]] Transform* Find(std::string_view path) const;
  /// True when this is `other` or below it.
  [[nodiscard]] bool IsChildOf(const Transform* other) const;
  /// Counts every change of local pose or parent (for systems that follow transforms cheaply).
  [[nodiscard]] uint32_t version() const { return version_; }

 private:
  friend class Object;
  friend class World;
  void NotifyParentChanged();
  void Touch() { ++version_; }

  Vec3 localPosition_{0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  uint32_t version_ = 0;
};

}  // namespace sm
