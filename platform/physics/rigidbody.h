#pragma once
/// Rigid bodies: mass, velocity, forces and constraints for the colliders on an object and its children.
///
/// A body is simulated while it is enabled on an active object. After each physics step it writes its pose to its
/// transform (parents before children); setting the transform between steps teleports it (velocity kept). The
/// centre of mass is the object's origin. Velocities and forces given before the body is first enabled are kept and
/// applied when it starts; disabling a body forgets its velocity.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/type_registry.h"
#include "platform/physics/force_mode.h"

namespace sm {


/// Freeze bits (world axes). 0 is none, 126 all six.
enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};
[[nodiscard]] constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return RigidbodyConstraints(int(a) | int(b));
}
[[nodiscard]] constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return RigidbodyConstraints(int(a) & int(b));
}
[[nodiscard]] constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
  return RigidbodyConstraints(~int(a) & int(RigidbodyConstraints::FreezeAll));
}
/// Whether every bit of `bits` is set in `c`.
[[nodiscard]] constexpr bool HasAll(RigidbodyConstraints c, RigidbodyConstraints bits) {
  return (int(c) & int(bits)) == int(bits);
}

template <>
struct EnumNames<RigidbodyConstraints> {
  static constexpr EnumItem items[] = {
      {"None", 0},
      {"FreezePositionX", 2},
      {"FreezePositionY", 4},
      {"FreezePositionZ", 8},
      {"FreezeRotationX", 16},
      {"FreezeRotationY", 32},
      {"FreezeRotationZ", 64},
      {"FreezePosition", 14},
      {"FreezeRotation", 112},
      {"FreezeAll", 126},
  };
  static constexpr bool flags = true;
};

class PhysicsWorldImpl;

class Rigidbody final : public Component {
  SM_COMPONENT(Rigidbody, Component)
  static void Reflect(TypeBuilder<Rigidbody>& t);

  /// Mass in kilograms (> 0; smaller values are logged and raised to 1e-4).
  [[nodiscard]] float mass() const { return mass_; }
  void SetMass(float kg);
  /// Linear drag, 1/s: each step the velocity loses drag × dt of itself (0 = none).
  [[nodiscard]] float drag() const { return drag_; }
  void SetDrag(float d);
  /// Angular drag, 1/s, as for drag.
  [[nodiscard]] float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float d);
  [[nodiscard]] bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool on);
  /// A kinematic body is moved only by code (MovePosition / its transform) and pushes dynamic bodies.
  [[nodiscard]] bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool on);
  [[nodiscard]] RigidbodyConstraints constraints() const { return constraints_; }
  /// Freezes the chosen world axes; the frozen part of the current velocity is removed.
  void SetConstraints(RigidbodyConstraints c);

  /// Linear velocity, units/s.
  [[nodiscard]] Vec3 velocity() const;
  void SetVelocity(Vec3 v);
  /// Angular velocity about world axes, degrees/s.
  [[nodiscard]] Vec3 angularVelocity() const;
  void SetAngularVelocity(Vec3 degreesPerSecond);

  /// Adds a force, acceleration, impulse or velocity change at the centre of mass (see ForceMode). Wakes the body.
  /// No effect on a kinematic body.
  void AddForce(Vec3 v, ForceMode mode = ForceMode::Force);
  /// Adds a torque (N·m) or angular impulse / velocity change (degrees/s for the VelocityChange mode).
  void AddTorque(Vec3 v, ForceMode mode = ForceMode::Force);

  /// The body's pose in the physics engine (the transform's until the body is enabled).
  [[nodiscard]] Vec3 position() const;
  [[nodiscard]] Quat rotation() const;
  /// Moves the body to `p` during the next physics step, through the engine: a dynamic body is stopped by what it
  /// hits and keeps its velocity; a kinematic body pushes what is in its way. The last call before a step wins.
  void MovePosition(Vec3 p);
  /// Turns the body to `q` during the next physics step, like MovePosition.
  void MoveRotation(Quat q);

  /// True while the engine has put the body to sleep (at rest); false for kinematic and disabled bodies.
  [[nodiscard]] bool IsSleeping() const;
  void WakeUp();
  /// Puts the body to sleep now (it wakes when touched or pushed).
  void Sleep();

  void OnEnable() override;
  void OnDisable() override;
  void OnParentChanged() override;
  ~Rigidbody() override;

 private:
  friend class PhysicsWorldImpl;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;

  // Kept until the body enters the simulation (and after it leaves).
  Vec3 velocity_{0.0f};
  Vec3 angularVelocity_{0.0f};  // radians/s inside
  Vec3 pendingForce_{0.0f};     // newtons, for the first step
  Vec3 pendingTorque_{0.0f};
  int slot_ = -1;               // body slot in the physics world, -1 when not simulated
};

}  // namespace sm
