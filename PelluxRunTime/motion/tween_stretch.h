#pragma once
/// TweenStretch: a squash-and-stretch set up in content. When played it snaps back to its rest scale, optionally
/// jumps to a start stretch `a`, then tweens the stretch to `b` (an absolute scale) or by the factor `b` of the rest
/// scale, with an elastic bounce by default. The running tween is kept so that it can be skipped or cancelled.
///
/// `tweenAxis` is derived from `stretchAxis` and `lockAxis` through StretchTween's lock table whenever either is set
/// with its setter (SetStretchAxis, SetLockAxis), the way an edit keeps the three consistent.
#include "PelluxRunTime/motion/stretch_tween.h"
#include "PelluxRunTime/tween/tween_id.h"
#include "platform/core/component.h"
#include "platform/tween/ease.h"

namespace sm {

class TweenStretch : public Component {
  SM_COMPONENT(TweenStretch, Component)
  static void Reflect(TypeBuilder<TweenStretch>& t);

  /// The stretched axis.
  enum class Axis3 : int { X = 0, Y = 1, Z = 2 };
  /// The axis that stays.
  enum class AxisLock : int { NONE = 0, X = 1, Y = 2, Z = 3 };
  /// How `a` and `b` are read: A_… types snap to the start value `a` first; …To_B tween to the value `b`,
  /// …By_B by the factor `b` of the rest scale.
  enum class Type : int { A_To_B = 0, A_By_B = 1, To_B = 2, By_B = 3 };

  Axis3 stretchAxis = Axis3::X;
  AxisLock lockAxis = AxisLock::NONE;
  StretchTween::Axis tweenAxis = StretchTween::Axis::NONE;  // the stretch played (derived from the two above)
  EaseType easeType = EaseType::EaseOutElastic;
  float time = 1;       // seconds of the tween
  float overshoot = 2;  // applied only with the three elastic eases
  Type type = Type::By_B;
  float a = 3;          // start value of the stretched axis (absolute), for the A_… types
  float b = 1;          // end value (…To_B) or factor of the rest scale (…By_B)
  StretchTween stretchTween;  // bound to this object on every play
  TweenID mainTween;          // the running stretch tween
  Vec3 orgScale{0};           // the rest scale, taken when the component starts

  /// Sets the stretched axis; a lock on that same axis is cleared. Recomputes tweenAxis.
  void SetStretchAxis(Axis3 axis);
  /// Sets the locked axis; locking the stretched axis moves the stretch (Y or Z to X, X to Y). Recomputes tweenAxis.
  void SetLockAxis(AxisLock axis);

  [[nodiscard]] bool hasLockAxis() const { return lockAxis != AxisLock::NONE; }
  [[nodiscard]] bool hasStartValue() const { return type == Type::A_To_B || type == Type::A_By_B; }
  [[nodiscard]] bool useToValue() const { return type == Type::A_To_B || type == Type::To_B; }
  [[nodiscard]] bool useByValue() const { return type == Type::A_By_B || type == Type::By_B; }
  [[nodiscard]] bool isEaseElastic() const;

  /// Plays the stretch from the rest scale (a running one first jumps to its end). Nothing on a template object.
  void Play();
  /// The running stretch jumps to its end.
  void Skip();
  /// Stops the running stretch and snaps back to the rest scale.
  void Cancel();

  void Start() override;

 private:
  void ResetToRest();
  bool restTaken_ = false;  // orgScale holds the rest scale
};

template <>
struct EnumNames<TweenStretch::Axis3> {
  static constexpr EnumItem items[] = {{"X", 0}, {"Y", 1}, {"Z", 2}};
  static constexpr bool flags = false;
};
template <>
struct EnumNames<TweenStretch::AxisLock> {
  static constexpr EnumItem items[] = {{"NONE", 0}, {"X", 1}, {"Y", 2}, {"Z", 3}};
  static constexpr bool flags = false;
};
template <>
struct EnumNames<TweenStretch::Type> {
  static constexpr EnumItem items[] = {{"A_To_B", 0}, {"A_By_B", 1}, {"To_B", 2}, {"By_B", 3}};
  static constexpr bool flags = false;
};

}  // namespace sm
