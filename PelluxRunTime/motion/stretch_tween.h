#pragma once
/// StretchTween: a small value type a script keeps as a field to play squash-and-stretch tweens on one object.
/// Bound to an object it remembers that object's rest scale and an optional locked axis; its tweens keep the volume
/// (single axis) or the area of one face (an axis pair, the locked axis staying put). Rules: ScaleUtil.
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/type_registry.h"
#include "platform/tween/tween_descr.h"

namespace sm {

class StretchTween {
 public:
  /// The stretch to play. Single axes (1..3) keep the volume; in a pair (5..10) the first letter is stretched, the
  /// second gives way and the third stays. D2 only separates the two groups; no stretch is defined on it.
  enum class Axis : int {
    NONE = 0,
    X = 1,
    Y = 2,
    Z = 3,
    D2 = 4,
    XY = 5,
    YX = 6,
    XZ = 7,
    ZX = 8,
    YZ = 9,
    ZY = 10,
  };

  /// A never-constructed field: no object, a zero rest scale, no lock.
  StretchTween() = default;
  /// Unbound, rest scale (1, 1, 1), locked on `axis` (NONE, X, Y or Z).
  explicit StretchTween(Axis axis) : orgScale(1), lockAxis(axis) {}
  [[nodiscard]] static StretchTween LockX() { return StretchTween(Axis::X); }
  [[nodiscard]] static StretchTween LockY() { return StretchTween(Axis::Y); }
  [[nodiscard]] static StretchTween LockZ() { return StretchTween(Axis::Z); }

  Ref<Object> gameobject;       // the bound object; none means unbound
  Vec3 orgScale{0};             // the rest scale, taken when binding
  Axis lockAxis = Axis::NONE;   // the axis that stays: NONE, X, Y or Z

  /// lockAxis := axis.
  void Lock(Axis axis) { lockAxis = axis; }
  /// Binds to `_go` and takes its local scale now as the rest scale.
  void BindTo(Object* _go);
  /// Unbinds; the object itself is untouched.
  void Destroy() { gameobject.reset(); }
  /// The bound object's local scale (the rest scale when unbound).
  [[nodiscard]] Vec3 localScale() const;
  /// Sets the bound object's local scale to the rest scale at once (nothing when unbound).
  void Reset();
  /// A 0.1 s scale tween of the bound object back to the rest scale (empty descriptor when unbound).
  TweenDescr Recover();
  /// ScaleUtil::TweenStretchTo on the bound object (1 s); empty descriptor and nothing started when unbound.
  TweenDescr TweenTo(float axisValue, Axis axis);
  /// ScaleUtil::TweenStretchBy from the rest scale (1 s); empty descriptor and nothing started when unbound.
  TweenDescr TweenBy(float factor, Axis axis);

  /// Single-axis tweens; the stretch is taken from the lock (no lock: volume kept; locked: the free pair shares it).
  TweenDescr TweenToX(float axisValue) { return TweenTo(axisValue, ForAxis(Axis::X)); }
  TweenDescr TweenToY(float axisValue) { return TweenTo(axisValue, ForAxis(Axis::Y)); }
  TweenDescr TweenToZ(float axisValue) { return TweenTo(axisValue, ForAxis(Axis::Z)); }
  TweenDescr TweenByX(float factor) { return TweenBy(factor, ForAxis(Axis::X)); }
  TweenDescr TweenByY(float factor) { return TweenBy(factor, ForAxis(Axis::Y)); }
  TweenDescr TweenByZ(float factor) { return TweenBy(factor, ForAxis(Axis::Z)); }
  /// Fixed-pair tweens.
  TweenDescr TweenToXY(float axisValue) { return TweenTo(axisValue, Axis::XY); }
  TweenDescr TweenToYX(float axisValue) { return TweenTo(axisValue, Axis::YX); }
  TweenDescr TweenToXZ(float axisValue) { return TweenTo(axisValue, Axis::XZ); }
  TweenDescr TweenToZX(float axisValue) { return TweenTo(axisValue, Axis::ZX); }
  TweenDescr TweenToYZ(float axisValue) { return TweenTo(axisValue, Axis::YZ); }
  TweenDescr TweenToZY(float axisValue) { return TweenTo(axisValue, Axis::ZY); }
  TweenDescr TweenByXY(float factor) { return TweenBy(factor, Axis::XY); }
  TweenDescr TweenByYX(float factor) { return TweenBy(factor, Axis::YX); }
  TweenDescr TweenByXZ(float factor) { return TweenBy(factor, Axis::XZ); }
  TweenDescr TweenByZX(float factor) { return TweenBy(factor, Axis::ZX); }
  TweenDescr TweenByYZ(float factor) { return TweenBy(factor, Axis::YZ); }
  TweenDescr TweenByZY(float factor) { return TweenBy(factor, Axis::ZY); }

  /// The lock table: the stretch that stretches `stretched` (X, Y or Z) while `lock` stays. No lock, or a lock on
  /// the stretched axis itself, gives the single axis.
  [[nodiscard]] static Axis ForLock(Axis stretched, Axis lock);

 private:
  [[nodiscard]] Axis ForAxis(Axis stretched) const { return ForLock(stretched, lockAxis); }
};

template <>
struct EnumNames<StretchTween::Axis> {
  static constexpr EnumItem items[] = {{"NONE", 0}, {"X", 1},  {"Y", 2},  {"Z", 3},  {"D2", 4}, {"XY", 5},
                                       {"YX", 6},   {"XZ", 7}, {"ZX", 8}, {"YZ", 9}, {"ZY", 10}};
  static constexpr bool flags = false;
};

}  // namespace sm
