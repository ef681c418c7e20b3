#pragma once
/// Deformers along the up axis: bend, bounded bend, bulge, radial skew, skew, squash and stretch, taper, twirl,
/// twist. See deformer.h for the frame, `factor` and the field / setter rule.
///
/// Ordered bounds: wherever a kind has `top` and `bottom` through setters, SetTop keeps top ≥ bottom and
/// SetBottom keeps bottom ≤ top (the value is moved to the other bound, never swapped).
#include "platform/services/deformer.h"

namespace sm {

/// Bends the part between `bottom` and `top` onto an arc of `angle` degrees about the z axis, towards +x; the
/// pivot is y = 0 and the parts beyond the bounds follow straight along the arc's ends. Lengths along the axis
/// are kept. Setters: SetTop, SetBottom (ordered). Field only: angle.
class BendDeformer final : public Deformer {
  SM_COMPONENT(BendDeformer, Deformer)
  static void Reflect(TypeBuilder<BendDeformer>& t);
  float angle = 0;    ///< degrees over the whole span
  float top = 1;      ///< upper bound of the bent part
  float bottom = 0;   ///< lower bound of the bent part
  void SetTop(float v);
  void SetBottom(float v);
  void Deform(std::span<Vec3> points) const override;
  void Snapshot(std::vector<float>& out) const override;
};

/// Like the bend, but anchored at `bottom`: what lies below it does not move, the span up to `top` curls by
/// `angle` degrees and what lies above follows straight. No setters: angle, top and bottom are plain fields
/// (bounds given the wrong way round bend nothing).
class BoundedBendDeformer final : public Deformer {
  SM_COMPONENT(BoundedBendDeformer, Deformer)
  static void Reflect(TypeBuilder<BoundedBendDeformer>& t);
  float angle = 0;   ///< degrees
  float top = 1;
  float bottom = 0;
  void Deform(std::span<Vec3> points) const override;
  void Snapshot(std::vector<float>& out) const override;
};

/// Swells the part between the bounds away from the axis: radius × (1 + magnitude × sin(π t)), t the height
/// share; nothing moves outside the bounds. Setters: SetTop, SetBottom (ordered). Field only: magnitude.
class BulgeDeformer final : public Deformer {
  SM_COMPONENT(BulgeDeformer, Deformer)
  static void Reflect(TypeBuilder<BulgeDeformer>& t);
  float magnitude = 0.5f;  ///< extra radius share at the middle
  float top = 0.5f;
  float bottom = -0.5f;
  void SetTop(float v);
  void SetBottom(float v);
  void Deform(std::span<Vec3> points) const override;
  void Snapshot(std::vector<float>& out) const override;
};

/// Pushes vertices away from the axis by magnitude × t (t the height share): a cone flare. Setters: SetTop,
/// SetBottom (ordered). Field only: magnitude (world units at the top).
class RadialSkewDeformer final : public Deformer {
  SM_COMPONENT(RadialSkewDeformer, Deformer)
  static void Reflect(TypeBuilder<RadialSkewDeformer>& t);
  float magnitude = 0.5f;
  float top = 0.5f;
  float bottom = -0.5f;
  void SetTop(float v);
  void SetBottom(float v);
  void Deform(std::span<Vec3> points) const override;
  void Snapshot(std::vector<float>& out) const override;
};

/// Shears along +x by skew × t (t the height share). Setters: SetTop, SetBottom (ordered). Field only: skew.
class SkewDeformer final : public Deformer {
  SM_COMPONENT(SkewDeformer, Deformer)
  static void Reflect(TypeBuilder<SkewDeformer>& t);
  float skew = 0.5f;  ///< world units at the top
  float top = 0.5f;
  float bottom = -0.5f;
  void SetTop(float v);
  void SetBottom(float v);
  void Deform(std::span<Vec3> points) const override;
  void Snapshot(std::vector<float>& out) const override;
};

/// Stretches along the axis from `bottom` by s = 1 + stretch and thins the sides by 1/√s, so volume is kept;
/// `curvature` rounds the sides (a squashed body bulges in the middle of the bounds). Setters: SetCurvature
/// (≥ 0), SetTop, SetBottom (ordered). Field only: stretch (s is held at 0.01 or more).
class SquashAndStretchDeformer final : public Deformer {
  SM_COMPONENT(SquashAndStretchDeformer, Deformer)
  static void Reflect(TypeBuilder<SquashAndStretchDeformer>& t);
  float stretch = 0;     ///< 0.5: 1.5 times as tall; −0.5: half as tall
  float curvature = 0;   ///< 0 straight sides
  float top = 0.5f;
  float bottom = -0.5f;
  void SetCurvature(float v);
  void SetTop(float v);
  void SetBottom(float v);
  void Deform(std::span<Vec3> points) const override;
  void Snapshot(std::vector<float>& out) const override;
};

/// Narrows towards the top: radius × ((1 − t) + curvature × t(1 − t)), so with factor 1 the top closes to a
/// point and with factor 0.5 it is half as wide. Setters: SetTop, SetBottom (ordered). Field only: curvature.
class TaperDeformer final : public Deformer {
  SM_COMPONENT(TaperDeformer, Deformer)
  static void Reflect(TypeBuilder<TaperDeformer>& t);
  float curvature = 0;
  float top = 0.5f;
  float bottom = -0.5f;
  void SetTop(float v);
  void SetBottom(float v);
  void Deform(std::span<Vec3> points) const override;
  void Snapshot(std::vector<float>& out) const override;
};

/// Turns about the axis by `angle` degrees inside the `inner` radius, easing to no turn at the `outer` radius.
/// Setters: SetInner (0..outer), SetOuter (≥ inner). Field only: angle.
class TwirlDeformer final : public Deformer {
  SM_COMPONENT(TwirlDeformer, Deformer)
  static void Reflect(TypeBuilder<TwirlDeformer>& t);
  float angle = 0;    ///< degrees
  float inner = 0;    ///< world units
  float outer = 1;    ///< world units
  void SetInner(float v);
  void SetOuter(float v);
  void Deform(std::span<Vec3> points) const override;
  void Snapshot(std::vector<float>& out) const override;
};

/// Turns each slice about the axis by lerp(startAngle, endAngle, t) + offset degrees (t the height share);
/// radii and heights are kept. Setters: SetTop, SetBottom (ordered). Fields only: startAngle, endAngle, offset.
class TwistDeformer final : public Deformer {
  SM_COMPONENT(TwistDeformer, Deformer)
  static void Reflect(TypeBuilder<TwistDeformer>& t);
  float startAngle = 0;  ///< degrees at the bottom
  float endAngle = 0;    ///< degrees at the top
  float offset = 0;      ///< degrees added everywhere
  float top = 0.5f;
  float bottom = -0.5f;
  void SetTop(float v);
  void SetBottom(float v);
  void Deform(std::span<Vec3> points) const override;
  void Snapshot(std::vector<float>& out) const override;
};

}  // namespace sm
