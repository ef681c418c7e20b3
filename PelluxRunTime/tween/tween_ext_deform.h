#pragma once
/// TweenExtDeform: tween starters for the parameters of the mesh deformers (platform/services/deformer*.h), and
/// ForceUpdate, which makes a deformable mesh show its deformers' current parameters in the same frame.
///
/// Each starter begins a TweenExt::Tween float value tween on the deformer's scene object (its owner; 0.5 s until
/// the caller sets another duration) and writes every value back:
///
///   TweenExtDeform::TweenAngle(bend, 90).SetDuration(1).SetEase(EaseType::EaseInOutSine).SetLoopPingPong(-1);
///
/// Forms: (deformer, to) starts from the parameter's current value; (deformer, range) runs from range.x to range.y
/// without reading it (the parameter jumps to range.x at the first step). Each member writes in one fixed way: through
/// the deformer's setter, which applies its limits (noted "setter" below), or straight into the field, unchecked
/// ("field"). A null deformer gives the empty descriptor. Main thread only.
#include "platform/core/math.h"
#include "platform/tween/tween_descr.h"

namespace sm {

class Deformer;
class Deformable;
class BendDeformer;
class BoundedBendDeformer;
class BulgeDeformer;
class CubifyDeformer;
class CurveDisplaceDeformer;
class CurveScaleDeformer;
class CylindrifyDeformer;
class LatheDisplaceDeformer;
class MagnetDeformer;
class MeltDeformer;
class RadialCurveDeformer;
class RadialSkewDeformer;
class RippleDeformer;
class SineDeformer;
class SkewDeformer;
class SpherifyDeformer;
class SquashAndStretchDeformer;
class StarDeformer;
class TaperDeformer;
class TwirlDeformer;
class TwistDeformer;
class WaveDeformer;

// Declares the `to` and `range` forms of one member.
#define SM_TWEEN_DEFORM_PAIR(Member, Kind)             \
  static TweenDescr Member(Kind* deformer, float to); \
  static TweenDescr Member(Kind* deformer, Vec2 range);

class TweenExtDeform {
 public:
  TweenExtDeform() = delete;

  /// Strength of any deformer (setter, 0..1). The range form is the `to` form to range.y whose start value is
  /// then set to range.x.
  SM_TWEEN_DEFORM_PAIR(TweenFactor, Deformer)

  // bend: angle (field), top and bottom (setter)
  SM_TWEEN_DEFORM_PAIR(TweenAngle, BendDeformer)
  SM_TWEEN_DEFORM_PAIR(TweenTop, BendDeformer)
  SM_TWEEN_DEFORM_PAIR(TweenBottom, BendDeformer)
  // bounded bend: angle (field)
  SM_TWEEN_DEFORM_PAIR(TweenAngle, BoundedBendDeformer)
  // bulge: top and bottom (setter)
  SM_TWEEN_DEFORM_PAIR(TweenTop, BulgeDeformer)
  SM_TWEEN_DEFORM_PAIR(TweenBottom, BulgeDeformer)
  // cubify: width, height, length (field)
  SM_TWEEN_DEFORM_PAIR(TweenWidth, CubifyDeformer)
  SM_TWEEN_DEFORM_PAIR(TweenHeight, CubifyDeformer)
  SM_TWEEN_DEFORM_PAIR(TweenLength, CubifyDeformer)
  // curve displace: offset (field)
  SM_TWEEN_DEFORM_PAIR(TweenOffset, CurveDisplaceDeformer)
  // curve scale: bias, offset (field)
  SM_TWEEN_DEFORM_PAIR(TweenBias, CurveScaleDeformer)
  SM_TWEEN_DEFORM_PAIR(TweenOffset, CurveScaleDeformer)
  // cylindrify: radius (field)
  SM_TWEEN_DEFORM_PAIR(TweenRadius, CylindrifyDeformer)
  // lathe displace: bias, offset (field)
  SM_TWEEN_DEFORM_PAIR(TweenBias, LatheDisplaceDeformer)
  SM_TWEEN_DEFORM_PAIR(TweenOffset, LatheDisplaceDeformer)
  // magnet: falloff (setter)
  SM_TWEEN_DEFORM_PAIR(TweenFalloff, MagnetDeformer)
  // melt: falloff, top, bottom (setter); radius and the four ripple values (field)
  SM_TWEEN_DEFORM_PAIR(TweenFalloff, MeltDeformer)
  SM_TWEEN_DEFORM_PAIR(TweenRadius, MeltDeformer)
  SM_TWEEN_DEFORM_PAIR(TweenTop, MeltDeformer)
  SM_TWEEN_DEFORM_PAIR(TweenBottom, MeltDeformer)
  SM_TWEEN_DEFORM_PAIR(TweenVerticalFrequency, MeltDeformer)
  SM_TWEEN_DEFORM_PAIR(TweenVerticalMagnitude, MeltDeformer)
  SM_TWEEN_DEFORM_PAIR(TweenRadialFrequency, MeltDeformer)
  SM_TWEEN_DEFORM_PAIR(TweenRadialMagnitude, MeltDeformer)
  // radial curve: offset (field), falloff (setter)
  SM_TWEEN_DEFORM_PAIR(TweenOffset, RadialCurveDeformer)
  SM_TWEEN_DEFORM_PAIR(TweenFalloff, RadialCurveDeformer)
  // radial skew: top and bottom (setter)
  SM_TWEEN_DEFORM_PAIR(TweenTop, RadialSkewDeformer)
  SM_TWEEN_DEFORM_PAIR(TweenBottom, RadialSkewDeformer)
  // ripple: falloff, inner and outer radius (setter); frequency, amplitude, speed, offset (field)
  SM_TWEEN_DEFORM_PAIR(TweenFrequency, RippleDeformer)
  SM_TWEEN_DEFORM_PAIR(TweenAmplitude, RippleDeformer)
  SM_TWEEN_DEFORM_PAIR(TweenFalloff, RippleDeformer)
  SM_TWEEN_DEFORM_PAIR(TweenInnerRadius, RippleDeformer)
  SM_TWEEN_DEFORM_PAIR(TweenOuterRadius, RippleDeformer)
  SM_TWEEN_DEFORM_PAIR(TweenSpeed, RippleDeformer)
  SM_TWEEN_DEFORM_PAIR(TweenOffset, RippleDeformer)
  // sine: falloff (setter); frequency, amplitude, offset, speed (field)
  SM_TWEEN_DEFORM_PAIR(TweenFrequency, SineDeformer)
  SM_TWEEN_DEFORM_PAIR(TweenAmplitude, SineDeformer)
  SM_TWEEN_DEFORM_PAIR(TweenFalloff, SineDeformer)
  SM_TWEEN_DEFORM_PAIR(TweenOffset, SineDeformer)
  SM_TWEEN_DEFORM_PAIR(TweenSpeed, SineDeformer)
  // skew: top and bottom (setter)
  SM_TWEEN_DEFORM_PAIR(TweenTop, SkewDeformer)
  SM_TWEEN_DEFORM_PAIR(TweenBottom, SkewDeformer)
  // spherify: radius (field)
  SM_TWEEN_DEFORM_PAIR(TweenRadius, SpherifyDeformer)
  // squash and stretch: curvature, top, bottom (setter)
  SM_TWEEN_DEFORM_PAIR(TweenCurvature, SquashAndStretchDeformer)
  SM_TWEEN_DEFORM_PAIR(TweenTop, SquashAndStretchDeformer)
  SM_TWEEN_DEFORM_PAIR(TweenBottom, SquashAndStretchDeformer)
  // star: frequency, magnitude, offset, speed (field)
  SM_TWEEN_DEFORM_PAIR(TweenFrequency, StarDeformer)
  SM_TWEEN_DEFORM_PAIR(TweenMagnitude, StarDeformer)
  SM_TWEEN_DEFORM_PAIR(TweenOffset, StarDeformer)
  SM_TWEEN_DEFORM_PAIR(TweenSpeed, StarDeformer)
  // taper: top and bottom (setter), curvature (field)
  SM_TWEEN_DEFORM_PAIR(TweenTop, TaperDeformer)
  SM_TWEEN_DEFORM_PAIR(TweenBottom, TaperDeformer)
  SM_TWEEN_DEFORM_PAIR(TweenCurvature, TaperDeformer)
  // twirl: angle (field), inner and outer (setter)
  SM_TWEEN_DEFORM_PAIR(TweenAngle, TwirlDeformer)
  SM_TWEEN_DEFORM_PAIR(TweenInner, TwirlDeformer)
  SM_TWEEN_DEFORM_PAIR(TweenOuter, TwirlDeformer)
  // twist: start angle, end angle, offset (field), top and bottom (setter)
  SM_TWEEN_DEFORM_PAIR(TweenStartAngle, TwistDeformer)
  SM_TWEEN_DEFORM_PAIR(TweenEndAngle, TwistDeformer)
  SM_TWEEN_DEFORM_PAIR(TweenOffset, TwistDeformer)
  SM_TWEEN_DEFORM_PAIR(TweenTop, TwistDeformer)
  SM_TWEEN_DEFORM_PAIR(TweenBottom, TwistDeformer)
  // wave: wave length and steepness (setter), speed and offset (field)
  SM_TWEEN_DEFORM_PAIR(TweenWaveLength, WaveDeformer)
  SM_TWEEN_DEFORM_PAIR(TweenSteepness, WaveDeformer)
  SM_TWEEN_DEFORM_PAIR(TweenSpeed, WaveDeformer)
  SM_TWEEN_DEFORM_PAIR(TweenOffset, WaveDeformer)

  /// Makes `deformable` show its deformers' current parameters now: finishes pending work, runs a pass at once,
  /// prepares the next pass and schedules it. A null deformable is ignored.
  static void ForceUpdate(Deformable* deformable);
};

#undef SM_TWEEN_DEFORM_PAIR

}  // namespace sm
