#pragma once
/// ScaleUtil: squash-and-stretch scales. Changing one axis lets the others give way so that the object keeps its
/// volume (a single axis: the two others share the change) or the area of one face (a pair P, Q: only Q gives way,
/// the third axis R stays).
///
/// The two rules, with V = sz × (sx × sy) the volume of the scale:
///  - 3D, to a value v on axis A: A := v, each other axis := √(V / v).
///  - 2D, to a value v on pair P, Q: P := v, Q := sP × sQ / v (computed as V / v / sR), R unchanged.
/// A "by" stretch uses v = (current P or A) × factor. Any v ≤ 0, and an axis the function does not handle, return
/// the scale unchanged. Stateless; main thread for the transform and tween forms.
#include "PelluxRunTime/motion/stretch_tween.h"
#include "platform/core/math.h"
#include "platform/core/transform.h"
#include "platform/tween/tween_descr.h"

namespace sm {

class ScaleUtil {
 public:
  using Axis = StretchTween::Axis;
  ScaleUtil() = delete;

  // ---- on a scale vector ----------------------------------------------------------------------------------------
  /// 3D rule, v = axisInput on byAxis (X, Y or Z; other axes: unchanged).
  [[nodiscard]] static Vec3 StretchTo3D(Vec3 scale, float axisInput, Axis byAxis);
  /// 2D rule, v = axisInput on the pair `axis` (XY..ZY; other axes: unchanged).
  [[nodiscard]] static Vec3 StretchTo2D(Vec3 scale, float axisInput, Axis axis);
  /// 3D by-rule.
  [[nodiscard]] static Vec3 StretchBy3D(Vec3 scale, float multiFactor, Axis byAxis);
  /// 2D by-rule.
  [[nodiscard]] static Vec3 StretchBy2D(Vec3 scale, float multiFactor, Axis axis);

  [[nodiscard]] static Vec3 StretchToX(Vec3 scale, float input) { return StretchTo3D(scale, input, Axis::X); }
  [[nodiscard]] static Vec3 StretchToY(Vec3 scale, float input) { return StretchTo3D(scale, input, Axis::Y); }
  [[nodiscard]] static Vec3 StretchToZ(Vec3 scale, float input) { return StretchTo3D(scale, input, Axis::Z); }
  [[nodiscard]] static Vec3 StretchByX(Vec3 scale, float f) { return StretchBy3D(scale, f, Axis::X); }
  [[nodiscard]] static Vec3 StretchByY(Vec3 scale, float f) { return StretchBy3D(scale, f, Axis::Y); }
  [[nodiscard]] static Vec3 StretchByZ(Vec3 scale, float f) { return StretchBy3D(scale, f, Axis::Z); }
  [[nodiscard]] static Vec3 StretchToXY(Vec3 scale, float value) { return StretchTo2D(scale, value, Axis::XY); }
  [[nodiscard]] static Vec3 StretchToYX(Vec3 scale, float value) { return StretchTo2D(scale, value, Axis::YX); }
  [[nodiscard]] static Vec3 StretchToXZ(Vec3 scale, float value) { return StretchTo2D(scale, value, Axis::XZ); }
  [[nodiscard]] static Vec3 StretchToZX(Vec3 scale, float value) { return StretchTo2D(scale, value, Axis::ZX); }
  [[nodiscard]] static Vec3 StretchToYZ(Vec3 scale, float value) { return StretchTo2D(scale, value, Axis::YZ); }
  [[nodiscard]] static Vec3 StretchToZY(Vec3 scale, float value) { return StretchTo2D(scale, value, Axis::ZY); }
  [[nodiscard]] static Vec3 StretchByXY(Vec3 scale, float f) { return StretchBy2D(scale, f, Axis::XY); }
  [[nodiscard]] static Vec3 StretchByYX(Vec3 scale, float f) { return StretchBy2D(scale, f, Axis::YX); }
  [[nodiscard]] static Vec3 StretchByXZ(Vec3 scale, float f) { return StretchBy2D(scale, f, Axis::XZ); }
  [[nodiscard]] static Vec3 StretchByZX(Vec3 scale, float f) { return StretchBy2D(scale, f, Axis::ZX); }
  [[nodiscard]] static Vec3 StretchByYZ(Vec3 scale, float f) { return StretchBy2D(scale, f, Axis::YZ); }
  [[nodiscard]] static Vec3 StretchByZY(Vec3 scale, float f) { return StretchBy2D(scale, f, Axis::ZY); }

  // ---- on a transform's local scale (read, apply the rule, write back) ------------------------------------------
  static void StretchToX(Transform& t, float axisValue) { Apply(t, StretchToX(t.localScale(), axisValue)); }
  static void StretchToY(Transform& t, float axisValue) { Apply(t, StretchToY(t.localScale(), axisValue)); }
  static void StretchToZ(Transform& t, float axisValue) { Apply(t, StretchToZ(t.localScale(), axisValue)); }
  static void StretchByX(Transform& t, float f) { Apply(t, StretchByX(t.localScale(), f)); }
  static void StretchByY(Transform& t, float f) { Apply(t, StretchByY(t.localScale(), f)); }
  static void StretchByZ(Transform& t, float f) { Apply(t, StretchByZ(t.localScale(), f)); }
  static void StretchToXY(Transform& t, float value) { Apply(t, StretchToXY(t.localScale(), value)); }
  static void StretchToYX(Transform& t, float value) { Apply(t, StretchToYX(t.localScale(), value)); }
  static void StretchToXZ(Transform& t, float value) { Apply(t, StretchToXZ(t.localScale(), value)); }
  static void StretchToZX(Transform& t, float value) { Apply(t, StretchToZX(t.localScale(), value)); }
  static void StretchToYZ(Transform& t, float value) { Apply(t, StretchToYZ(t.localScale(), value)); }
  static void StretchToZY(Transform& t, float value) { Apply(t, StretchToZY(t.localScale(), value)); }
  static void StretchByXY(Transform& t, float f) { Apply(t, StretchByXY(t.localScale(), f)); }
  static void StretchByYX(Transform& t, float f) { Apply(t, StretchByYX(t.localScale(), f)); }
  static void StretchByXZ(Transform& t, float f) { Apply(t, StretchByXZ(t.localScale(), f)); }
  static void StretchByZX(Transform& t, float f) { Apply(t, StretchByZX(t.localScale(), f)); }
  static void StretchByYZ(Transform& t, float f) { Apply(t, StretchByYZ(t.localScale(), f)); }
  static void StretchByZY(Transform& t, float f) { Apply(t, StretchByZY(t.localScale(), f)); }

  // ---- other ----------------------------------------------------------------------------------------------------
  /// `axis` is one of the six pairs (greater than D2).
  [[nodiscard]] static bool Is2D(Axis axis) { return int(axis) > int(Axis::D2); }
  /// How large the giving axis becomes for `value`: W = V / value; lockAxis X, Y, Z: W divided by that axis's scale
  /// (the 2D giving axis), any other: √W (each 3D giving axis). `value` is not tested.
  [[nodiscard]] static float StretchTo(Vec3 scale, float value, Axis lockAxis);
  /// A 1 s local-scale tween of `transform` to its current scale stretched to `axisValue` (2D rule for a pair,
  /// else 3D; NONE and D2 tween to the scale it already has).
  static TweenDescr TweenStretchTo(Transform& transform, float axisValue, Axis axis);
  /// A 1 s local-scale tween to `orgScale` (not the current scale) stretched by `factor`: 3D below XY, else 2D.
  static TweenDescr TweenStretchBy(Transform& transform, Vec3 orgScale, float factor, Axis axis);

 private:
  static void Apply(Transform& t, Vec3 s) { t.SetLocalScale(s); }
};

}  // namespace sm
