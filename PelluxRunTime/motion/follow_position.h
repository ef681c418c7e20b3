#pragma once
/// FollowPosition: chosen axes of the object's position follow a target transform under one of four laws (damped,
/// linear, spring, bounce), as endless follow tweens of the tween engine. Enabling the component (re)starts them;
/// disabling it leaves them running. All three axes follow as one tween on the whole position, fewer as one tween
/// per axis, so the three-axis case keeps one velocity per component of a single step.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/transform.h"

namespace sm {

class FollowPosition : public Component {
  SM_COMPONENT(FollowPosition, Component)
  static void Reflect(TypeBuilder<FollowPosition>& t);

  /// The follow law.
  enum class Type : int { Damp = 0, Linear = 1, Spring = 2, BounceOut = 3 };
  /// Which axes follow (combinable).
  enum class Property : int { None = 0, PositionX = 2, PositionY = 4, PositionZ = 8 };

  Ref<Transform> target;               // the transform followed; none: nothing follows
  Property properties = Property::None;
  Type followType = Type::Damp;
  bool local = false;                  // follow local coordinates instead of world coordinates
  float moveSpeed = 2;                 // units per second (Linear)
  float smoothTime = 0.2f;             // seconds (Damp, Spring, BounceOut)
  float maxSpeed = -1;                 // speed limit of Damp, Spring, BounceOut; -1: none
  float friction = 2;                  // Spring, BounceOut
  float accelRate = 0.5f;              // Spring, BounceOut
  float hitDamping = 0.9f;             // BounceOut
  std::vector<int> tweens;             // ids of the follow tweens now running

  [[nodiscard]] bool isDampType() const { return followType == Type::Damp; }
  [[nodiscard]] bool isLinearType() const { return followType == Type::Linear; }
  [[nodiscard]] bool isSpringType() const { return followType == Type::Spring; }
  [[nodiscard]] bool isBounceOutType() const { return followType == Type::BounceOut; }
  /// All three axis flags are set.
  [[nodiscard]] bool hasAllProperties() const;

  /// Cancels the running follow tweens and starts one per followed axis (one for all three). Nothing on a template.
  void Follow();
  /// Cancels every follow tween in `tweens` and empties it.
  void Cancel();

  void OnEnable() override;

 private:
  void StartOne(int prop);
};

[[nodiscard]] constexpr FollowPosition::Property operator|(FollowPosition::Property a, FollowPosition::Property b) {
  return FollowPosition::Property(int(a) | int(b));
}
[[nodiscard]] constexpr bool HasFlag(FollowPosition::Property set, FollowPosition::Property bit) {
  return (int(set) & int(bit)) == int(bit) && int(bit) != 0;
}

template <>
struct EnumNames<FollowPosition::Type> {
  static constexpr EnumItem items[] = {{"Damp", 0}, {"Linear", 1}, {"Spring", 2}, {"BounceOut", 3}};
  static constexpr bool flags = false;
};
template <>
struct EnumNames<FollowPosition::Property> {
  static constexpr EnumItem items[] = {{"None", 0}, {"PositionX", 2}, {"PositionY", 4}, {"PositionZ", 8}};
  static constexpr bool flags = true;
};

}  // namespace sm
