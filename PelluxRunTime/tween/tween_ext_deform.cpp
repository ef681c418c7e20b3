/*
 * Animates single float parameters of deformers over time, and can push a Deformable through an
 * update on request. Nearly every parameter has two starters: one runs from the value it holds now
 * to a target, the other from range.x to range.y. Both lead to one of two helpers, which create a
 * value tween through TweenExt::Tween and write each new value to the deformer from the update
 * callback. The helper chosen decides whether the value lands directly in the field or passes
 * through a setter. No tween id is kept here, so callers who want to stop or reshape a tween must
 * use the returned descriptor.
 */
#include "PelluxRunTime/tween/tween_ext_deform.h"

#include "PelluxRunTime/tween/tween_ext.h"
#include "platform/services/deformable.h"
#include "platform/services/deformer.h"
#include "platform/services/deformers_axial.h"
#include "platform/services/deformers_shape.h"
#include "platform/services/deformers_wave.h"

namespace sm {
namespace {

// Every tween holds its deformer by a weak reference: the deformer may go while its object (the owner) stays.

/// Writes straight into the field: no limits.
template <class D, class B, float B::*Field>
TweenDescr FieldTween(D* d, float from, float to) {
  // The range starters rely on this check, because they pass their pointer on untested. The
  // starters that take only a target have already tested it, since they must read the field to
  // obtain `from`. For null no tween is created and the caller gets the empty descriptor.
  if (!d) return {};
  // D is the type held by the weak reference, B the class that declares the field. They are
  // separate parameters because a pointer to an inherited member keeps the type of the base:
  // &RippleDeformer::speed is a float TravellingDeformer::*, and the language does not convert
  // that for a template argument. With the field fixed at compile time, the lambda has only the
  // reference to capture.
  return TweenExt::Tween(d, from, to).SetOnUpdate([ref = Ref<D>(d)](float v) {
    // The reference is resolved again on each update. Once the deformer is gone the step writes
    // nothing, but the tween itself is not cancelled: it runs on to its end on the scene object,
    // so a completion callback set by the caller can still fire.
    if (D* x = ref.get()) x->*Field = v;
  });
}

/// Writes through the setter, which applies the deformer's limits.
template <class D, class B, void (B::*Setter)(float)>
TweenDescr SetterTween(D* d, float from, float to) {
  // This has the same null contract as FieldTween, and the setter starters with a range depend on
  // it in the same way.
  if (!d) return {};
  // Both end values go into the tween as given. Limits act only on each value at the moment it is
  // written, so neither `from` nor `to` is corrected beforehand, and the tween's own value can lie
  // outside what the deformer accepts.
  return TweenExt::Tween(d, from, to).SetOnUpdate([ref = Ref<D>(d)](float v) {
    // The tween never learns what the setter made of the value. If a setter held its field at 1,
    // say, a linear tween from 0 to 2 would reach that after 0.25 s of the default 0.5 s and the
    // field would then stand still while the tween ran out its time.
    if (D* x = ref.get()) (x->*Setter)(v);
  });
}

}  // namespace

// This is the one property starter that takes the base class, so it accepts a pointer to any type
// derived from Deformer. The others are picked by the pointer type of the specific deformer.
TweenDescr TweenExtDeform::TweenFactor(Deformer* deformer, float to) {
  // The null test cannot be left to the helper: deformer->factor is an argument and would be read
  // before the helper's own check runs. The start is the factor at the time of this call, so a
  // change made later, for instance during a delay, does not move it. The empty case is spelled
  // TweenDescr() because a conditional expression cannot take {} as an operand.
  return deformer ? SetterTween<Deformer, Deformer, &Deformer::SetFactor>(deformer, deformer->factor, to)
                  : TweenDescr();
}
TweenDescr TweenExtDeform::TweenFactor(Deformer* deformer, Vec2 range) {
  // Unlike the other range starters, this one builds on the target version and then replaces the
  // start. With a factor of 0.6 and a range of (0.2, 1), the tween is created as 0.6 to 1 and
  // SetFrom turns it into 0.2 to 1. For a null deformer, SetFrom is called on the empty
  // descriptor.
  return TweenFactor(deformer, range.y).SetFrom(range.x);
}

// The angle is animated as a plain number, without the short way round that TweenExt::TweenAngle
// takes for transforms. Going from 350 to 10 therefore runs down through 180 rather than up across
// 360. To turn the other way, pass a target such as 370.
TweenDescr TweenExtDeform::TweenAngle(BendDeformer* deformer, float to) {
  return deformer ? FieldTween<BendDeformer, BendDeformer, &BendDeformer::angle>(deformer, deformer->angle, to) : TweenDescr();
}
// The angle the deformer holds at the call plays no part here. With a current angle of 30, a range
// of (0, 90) starts at 0, while the target version with 90 would start at 30, so a visible jump is
// possible on the first step.
TweenDescr TweenExtDeform::TweenAngle(BendDeformer* deformer, Vec2 range) { return FieldTween<BendDeformer, BendDeformer, &BendDeformer::angle>(deformer, range.x, range.y); }
// Top goes through its setter, as the top and bottom starters of every deformer here do. Keep it
// that way when adding one, because a direct field write would bypass the limits.
TweenDescr TweenExtDeform::TweenTop(BendDeformer* deformer, float to) {
  return deformer ? SetterTween<BendDeformer, BendDeformer, &BendDeformer::SetTop>(deformer, deformer->top, to) : TweenDescr();
}
// The range is the start and end of the top value over time, not a bottom and top pair. (0, 2)
// moves the top from 0 to 2 and leaves the bottom without a tween.
TweenDescr TweenExtDeform::TweenTop(BendDeformer* deformer, Vec2 range) { return SetterTween<BendDeformer, BendDeformer, &BendDeformer::SetTop>(deformer, range.x, range.y); }
// Top and bottom are driven by separate tweens and nothing here links them. To move both, start
// both with the same duration and ease, and bear in mind that the two setters are called one after
// the other, not as one change.
TweenDescr TweenExtDeform::TweenBottom(BendDeformer* deformer, float to) {
  return deformer ? SetterTween<BendDeformer, BendDeformer, &BendDeformer::SetBottom>(deformer, deformer->bottom, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenBottom(BendDeformer* deformer, Vec2 range) { return SetterTween<BendDeformer, BendDeformer, &BendDeformer::SetBottom>(deformer, range.x, range.y); }
// The overload is chosen by the static pointer type. A bare nullptr matches several TweenAngle
// overloads equally well and does not compile, whereas a typed null pointer does and yields the
// empty descriptor.
TweenDescr TweenExtDeform::TweenAngle(BoundedBendDeformer* deformer, float to) {
  return deformer ? FieldTween<BoundedBendDeformer, BoundedBendDeformer, &BoundedBendDeformer::angle>(deformer, deformer->angle, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenAngle(BoundedBendDeformer* deformer, Vec2 range) { return FieldTween<BoundedBendDeformer, BoundedBendDeformer, &BoundedBendDeformer::angle>(deformer, range.x, range.y); }
// The same start and limit rules hold as for the bend bounds, but the member pointers name this
// class's own field and setter. When copying a pair for a new deformer, change the template
// arguments, the setter and the field read for `from` together; a wrong field of type float would
// still compile.
TweenDescr TweenExtDeform::TweenTop(BulgeDeformer* deformer, float to) {
  return deformer ? SetterTween<BulgeDeformer, BulgeDeformer, &BulgeDeformer::SetTop>(deformer, deformer->top, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenTop(BulgeDeformer* deformer, Vec2 range) { return SetterTween<BulgeDeformer, BulgeDeformer, &BulgeDeformer::SetTop>(deformer, range.x, range.y); }
TweenDescr TweenExtDeform::TweenBottom(BulgeDeformer* deformer, float to) {
  return deformer ? SetterTween<BulgeDeformer, BulgeDeformer, &BulgeDeformer::SetBottom>(deformer, deformer->bottom, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenBottom(BulgeDeformer* deformer, Vec2 range) { return SetterTween<BulgeDeformer, BulgeDeformer, &BulgeDeformer::SetBottom>(deformer, range.x, range.y); }
// Width, height and length are three independent fields with a tween each. An even change of size
// needs all three started in the same frame with equal duration and ease, otherwise the
// proportions drift while they run.
TweenDescr TweenExtDeform::TweenWidth(CubifyDeformer* deformer, float to) {
  return deformer ? FieldTween<CubifyDeformer, CubifyDeformer, &CubifyDeformer::width>(deformer, deformer->width, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenWidth(CubifyDeformer* deformer, Vec2 range) { return FieldTween<CubifyDeformer, CubifyDeformer, &CubifyDeformer::width>(deformer, range.x, range.y); }
TweenDescr TweenExtDeform::TweenHeight(CubifyDeformer* deformer, float to) {
  return deformer ? FieldTween<CubifyDeformer, CubifyDeformer, &CubifyDeformer::height>(deformer, deformer->height, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenHeight(CubifyDeformer* deformer, Vec2 range) { return FieldTween<CubifyDeformer, CubifyDeformer, &CubifyDeformer::height>(deformer, range.x, range.y); }
TweenDescr TweenExtDeform::TweenLength(CubifyDeformer* deformer, float to) {
  return deformer ? FieldTween<CubifyDeformer, CubifyDeformer, &CubifyDeformer::length>(deformer, deformer->length, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenLength(CubifyDeformer* deformer, Vec2 range) { return FieldTween<CubifyDeformer, CubifyDeformer, &CubifyDeformer::length>(deformer, range.x, range.y); }
// Offset is written directly, as it is for every deformer here that has an offset starter. Nothing
// cancels an earlier tween on the same field, so two running at once both write it and the later
// callback in each frame wins.
TweenDescr TweenExtDeform::TweenOffset(CurveDisplaceDeformer* deformer, float to) {
  return deformer ? FieldTween<CurveDisplaceDeformer, CurveDisplaceDeformer, &CurveDisplaceDeformer::offset>(deformer, deformer->offset, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenOffset(CurveDisplaceDeformer* deformer, Vec2 range) { return FieldTween<CurveDisplaceDeformer, CurveDisplaceDeformer, &CurveDisplaceDeformer::offset>(deformer, range.x, range.y); }
// Bias and offset of this deformer are different fields, so their tweens can overlap without
// overwriting each other.
TweenDescr TweenExtDeform::TweenBias(CurveScaleDeformer* deformer, float to) {
  return deformer ? FieldTween<CurveScaleDeformer, CurveScaleDeformer, &CurveScaleDeformer::bias>(deformer, deformer->bias, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenBias(CurveScaleDeformer* deformer, Vec2 range) { return FieldTween<CurveScaleDeformer, CurveScaleDeformer, &CurveScaleDeformer::bias>(deformer, range.x, range.y); }
TweenDescr TweenExtDeform::TweenOffset(CurveScaleDeformer* deformer, float to) {
  return deformer ? FieldTween<CurveScaleDeformer, CurveScaleDeformer, &CurveScaleDeformer::offset>(deformer, deformer->offset, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenOffset(CurveScaleDeformer* deformer, Vec2 range) { return FieldTween<CurveScaleDeformer, CurveScaleDeformer, &CurveScaleDeformer::offset>(deformer, range.x, range.y); }
// The radius has no limit applied on the way in. An ease that overshoots, such as EaseOutBack,
// carries the value past the target: going from 1 to 0, it writes negative radii for part of the
// run before settling at 0.
TweenDescr TweenExtDeform::TweenRadius(CylindrifyDeformer* deformer, float to) {
  return deformer ? FieldTween<CylindrifyDeformer, CylindrifyDeformer, &CylindrifyDeformer::radius>(deformer, deformer->radius, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenRadius(CylindrifyDeformer* deformer, Vec2 range) { return FieldTween<CylindrifyDeformer, CylindrifyDeformer, &CylindrifyDeformer::radius>(deformer, range.x, range.y); }
// This follows the scheme of the curve scale deformer, with bias and offset as separate direct
// writes, but on this class's own fields.
TweenDescr TweenExtDeform::TweenBias(LatheDisplaceDeformer* deformer, float to) {
  return deformer ? FieldTween<LatheDisplaceDeformer, LatheDisplaceDeformer, &LatheDisplaceDeformer::bias>(deformer, deformer->bias, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenBias(LatheDisplaceDeformer* deformer, Vec2 range) { return FieldTween<LatheDisplaceDeformer, LatheDisplaceDeformer, &LatheDisplaceDeformer::bias>(deformer, range.x, range.y); }
TweenDescr TweenExtDeform::TweenOffset(LatheDisplaceDeformer* deformer, float to) {
  return deformer ? FieldTween<LatheDisplaceDeformer, LatheDisplaceDeformer, &LatheDisplaceDeformer::offset>(deformer, deformer->offset, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenOffset(LatheDisplaceDeformer* deformer, Vec2 range) { return FieldTween<LatheDisplaceDeformer, LatheDisplaceDeformer, &LatheDisplaceDeformer::offset>(deformer, range.x, range.y); }
// Falloff goes through a setter in every deformer here that has a falloff starter, unlike bias and
// offset, so an overshooting ease is subject to the deformer's limits at each step.
TweenDescr TweenExtDeform::TweenFalloff(MagnetDeformer* deformer, float to) {
  return deformer ? SetterTween<MagnetDeformer, MagnetDeformer, &MagnetDeformer::SetFalloff>(deformer, deformer->falloff, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenFalloff(MagnetDeformer* deformer, Vec2 range) { return SetterTween<MagnetDeformer, MagnetDeformer, &MagnetDeformer::SetFalloff>(deformer, range.x, range.y); }
TweenDescr TweenExtDeform::TweenFalloff(MeltDeformer* deformer, float to) {
  return deformer ? SetterTween<MeltDeformer, MeltDeformer, &MeltDeformer::SetFalloff>(deformer, deformer->falloff, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenFalloff(MeltDeformer* deformer, Vec2 range) { return SetterTween<MeltDeformer, MeltDeformer, &MeltDeformer::SetFalloff>(deformer, range.x, range.y); }
// Within this deformer the two write paths are mixed: radius, the frequencies and the magnitudes
// are stored directly, while falloff, top and bottom use their setters.
TweenDescr TweenExtDeform::TweenRadius(MeltDeformer* deformer, float to) {
  return deformer ? FieldTween<MeltDeformer, MeltDeformer, &MeltDeformer::radius>(deformer, deformer->radius, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenRadius(MeltDeformer* deformer, Vec2 range) { return FieldTween<MeltDeformer, MeltDeformer, &MeltDeformer::radius>(deformer, range.x, range.y); }
TweenDescr TweenExtDeform::TweenTop(MeltDeformer* deformer, float to) {
  return deformer ? SetterTween<MeltDeformer, MeltDeformer, &MeltDeformer::SetTop>(deformer, deformer->top, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenTop(MeltDeformer* deformer, Vec2 range) { return SetterTween<MeltDeformer, MeltDeformer, &MeltDeformer::SetTop>(deformer, range.x, range.y); }
TweenDescr TweenExtDeform::TweenBottom(MeltDeformer* deformer, float to) {
  return deformer ? SetterTween<MeltDeformer, MeltDeformer, &MeltDeformer::SetBottom>(deformer, deformer->bottom, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenBottom(MeltDeformer* deformer, Vec2 range) { return SetterTween<MeltDeformer, MeltDeformer, &MeltDeformer::SetBottom>(deformer, range.x, range.y); }
// Frequency and magnitude exist once for the vertical and once for the radial direction, as four
// separate fields. Animating one direction leaves the other as it is.
TweenDescr TweenExtDeform::TweenVerticalFrequency(MeltDeformer* deformer, float to) {
  return deformer ? FieldTween<MeltDeformer, MeltDeformer, &MeltDeformer::verticalFrequency>(deformer, deformer->verticalFrequency, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenVerticalFrequency(MeltDeformer* deformer, Vec2 range) { return FieldTween<MeltDeformer, MeltDeformer, &MeltDeformer::verticalFrequency>(deformer, range.x, range.y); }
TweenDescr TweenExtDeform::TweenVerticalMagnitude(MeltDeformer* deformer, float to) {
  return deformer ? FieldTween<MeltDeformer, MeltDeformer, &MeltDeformer::verticalMagnitude>(deformer, deformer->verticalMagnitude, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenVerticalMagnitude(MeltDeformer* deformer, Vec2 range) { return FieldTween<MeltDeformer, MeltDeformer, &MeltDeformer::verticalMagnitude>(deformer, range.x, range.y); }
TweenDescr TweenExtDeform::TweenRadialFrequency(MeltDeformer* deformer, float to) {
  return deformer ? FieldTween<MeltDeformer, MeltDeformer, &MeltDeformer::radialFrequency>(deformer, deformer->radialFrequency, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenRadialFrequency(MeltDeformer* deformer, Vec2 range) { return FieldTween<MeltDeformer, MeltDeformer, &MeltDeformer::radialFrequency>(deformer, range.x, range.y); }
// A fade-out that should remove both directions needs this tween and the vertical one. Each starts
// from its own current magnitude, so with equal duration and ease they still reach 0 together even
// when they began at different values.
TweenDescr TweenExtDeform::TweenRadialMagnitude(MeltDeformer* deformer, float to) {
  return deformer ? FieldTween<MeltDeformer, MeltDeformer, &MeltDeformer::radialMagnitude>(deformer, deformer->radialMagnitude, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenRadialMagnitude(MeltDeformer* deformer, Vec2 range) { return FieldTween<MeltDeformer, MeltDeformer, &MeltDeformer::radialMagnitude>(deformer, range.x, range.y); }
// The field belongs to RadialCurveDeformer itself, so the class appears as both D and B, in
// contrast to the offsets inherited from TravellingDeformer further down.
TweenDescr TweenExtDeform::TweenOffset(RadialCurveDeformer* deformer, float to) {
  return deformer ? FieldTween<RadialCurveDeformer, RadialCurveDeformer, &RadialCurveDeformer::offset>(deformer, deformer->offset, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenOffset(RadialCurveDeformer* deformer, Vec2 range) { return FieldTween<RadialCurveDeformer, RadialCurveDeformer, &RadialCurveDeformer::offset>(deformer, range.x, range.y); }
TweenDescr TweenExtDeform::TweenFalloff(RadialCurveDeformer* deformer, float to) {
  return deformer ? SetterTween<RadialCurveDeformer, RadialCurveDeformer, &RadialCurveDeformer::SetFalloff>(deformer, deformer->falloff, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenFalloff(RadialCurveDeformer* deformer, Vec2 range) { return SetterTween<RadialCurveDeformer, RadialCurveDeformer, &RadialCurveDeformer::SetFalloff>(deformer, range.x, range.y); }
TweenDescr TweenExtDeform::TweenTop(RadialSkewDeformer* deformer, float to) {
  return deformer ? SetterTween<RadialSkewDeformer, RadialSkewDeformer, &RadialSkewDeformer::SetTop>(deformer, deformer->top, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenTop(RadialSkewDeformer* deformer, Vec2 range) { return SetterTween<RadialSkewDeformer, RadialSkewDeformer, &RadialSkewDeformer::SetTop>(deformer, range.x, range.y); }
TweenDescr TweenExtDeform::TweenBottom(RadialSkewDeformer* deformer, float to) {
  return deformer ? SetterTween<RadialSkewDeformer, RadialSkewDeformer, &RadialSkewDeformer::SetBottom>(deformer, deformer->bottom, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenBottom(RadialSkewDeformer* deformer, Vec2 range) { return SetterTween<RadialSkewDeformer, RadialSkewDeformer, &RadialSkewDeformer::SetBottom>(deformer, range.x, range.y); }
// The value is a float all the way and is never rounded. From 2 to 5, a linear tween passes
// through 3.5 at half time.
TweenDescr TweenExtDeform::TweenFrequency(RippleDeformer* deformer, float to) {
  return deformer ? FieldTween<RippleDeformer, RippleDeformer, &RippleDeformer::frequency>(deformer, deformer->frequency, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenFrequency(RippleDeformer* deformer, Vec2 range) { return FieldTween<RippleDeformer, RippleDeformer, &RippleDeformer::frequency>(deformer, range.x, range.y); }
TweenDescr TweenExtDeform::TweenAmplitude(RippleDeformer* deformer, float to) {
  return deformer ? FieldTween<RippleDeformer, RippleDeformer, &RippleDeformer::amplitude>(deformer, deformer->amplitude, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenAmplitude(RippleDeformer* deformer, Vec2 range) { return FieldTween<RippleDeformer, RippleDeformer, &RippleDeformer::amplitude>(deformer, range.x, range.y); }
TweenDescr TweenExtDeform::TweenFalloff(RippleDeformer* deformer, float to) {
  return deformer ? SetterTween<RippleDeformer, RippleDeformer, &RippleDeformer::SetFalloff>(deformer, deformer->falloff, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenFalloff(RippleDeformer* deformer, Vec2 range) { return SetterTween<RippleDeformer, RippleDeformer, &RippleDeformer::SetFalloff>(deformer, range.x, range.y); }
// Inner and outer radius are limited by their setters, while the plain radius starters of other
// deformers write directly. When both are animated, each setter call sees the other radius as it
// stands at that moment, so a large shift of the pair goes through mixed states.
TweenDescr TweenExtDeform::TweenInnerRadius(RippleDeformer* deformer, float to) {
  return deformer ? SetterTween<RippleDeformer, RippleDeformer, &RippleDeformer::SetInnerRadius>(deformer, deformer->innerRadius, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenInnerRadius(RippleDeformer* deformer, Vec2 range) { return SetterTween<RippleDeformer, RippleDeformer, &RippleDeformer::SetInnerRadius>(deformer, range.x, range.y); }
TweenDescr TweenExtDeform::TweenOuterRadius(RippleDeformer* deformer, float to) {
  return deformer ? SetterTween<RippleDeformer, RippleDeformer, &RippleDeformer::SetOuterRadius>(deformer, deformer->outerRadius, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenOuterRadius(RippleDeformer* deformer, Vec2 range) { return SetterTween<RippleDeformer, RippleDeformer, &RippleDeformer::SetOuterRadius>(deformer, range.x, range.y); }
// Speed is declared in TravellingDeformer, which is why B differs from D here. The weak reference
// still holds the ripple deformer, and the base member is reached through it.
TweenDescr TweenExtDeform::TweenSpeed(RippleDeformer* deformer, float to) {
  return deformer ? FieldTween<RippleDeformer, TravellingDeformer, &TravellingDeformer::speed>(deformer, deformer->speed, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenSpeed(RippleDeformer* deformer, Vec2 range) { return FieldTween<RippleDeformer, TravellingDeformer, &TravellingDeformer::speed>(deformer, range.x, range.y); }
// While this runs, the offset is overwritten on each update with the tween's value. Anything else
// that changes the offset in between is lost at the next step.
TweenDescr TweenExtDeform::TweenOffset(RippleDeformer* deformer, float to) {
  return deformer ? FieldTween<RippleDeformer, TravellingDeformer, &TravellingDeformer::offset>(deformer, deformer->offset, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenOffset(RippleDeformer* deformer, Vec2 range) { return FieldTween<RippleDeformer, TravellingDeformer, &TravellingDeformer::offset>(deformer, range.x, range.y); }
TweenDescr TweenExtDeform::TweenFrequency(SineDeformer* deformer, float to) {
  return deformer ? FieldTween<SineDeformer, SineDeformer, &SineDeformer::frequency>(deformer, deformer->frequency, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenFrequency(SineDeformer* deformer, Vec2 range) { return FieldTween<SineDeformer, SineDeformer, &SineDeformer::frequency>(deformer, range.x, range.y); }
TweenDescr TweenExtDeform::TweenAmplitude(SineDeformer* deformer, float to) {
  return deformer ? FieldTween<SineDeformer, SineDeformer, &SineDeformer::amplitude>(deformer, deformer->amplitude, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenAmplitude(SineDeformer* deformer, Vec2 range) { return FieldTween<SineDeformer, SineDeformer, &SineDeformer::amplitude>(deformer, range.x, range.y); }
// Only the falloff of the sine deformer uses a setter; its frequency, amplitude, offset and speed
// are direct writes.
TweenDescr TweenExtDeform::TweenFalloff(SineDeformer* deformer, float to) {
  return deformer ? SetterTween<SineDeformer, SineDeformer, &SineDeformer::SetFalloff>(deformer, deformer->falloff, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenFalloff(SineDeformer* deformer, Vec2 range) { return SetterTween<SineDeformer, SineDeformer, &SineDeformer::SetFalloff>(deformer, range.x, range.y); }
TweenDescr TweenExtDeform::TweenOffset(SineDeformer* deformer, float to) {
  return deformer ? FieldTween<SineDeformer, TravellingDeformer, &TravellingDeformer::offset>(deformer, deformer->offset, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenOffset(SineDeformer* deformer, Vec2 range) { return FieldTween<SineDeformer, TravellingDeformer, &TravellingDeformer::offset>(deformer, range.x, range.y); }
// Speed is a live field, so tweening it to 0 gives a gradual stop instead of an abrupt one, and
// the deformer keeps the final speed after the tween ends.
TweenDescr TweenExtDeform::TweenSpeed(SineDeformer* deformer, float to) {
  return deformer ? FieldTween<SineDeformer, TravellingDeformer, &TravellingDeformer::speed>(deformer, deformer->speed, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenSpeed(SineDeformer* deformer, Vec2 range) { return FieldTween<SineDeformer, TravellingDeformer, &TravellingDeformer::speed>(deformer, range.x, range.y); }
TweenDescr TweenExtDeform::TweenTop(SkewDeformer* deformer, float to) {
  return deformer ? SetterTween<SkewDeformer, SkewDeformer, &SkewDeformer::SetTop>(deformer, deformer->top, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenTop(SkewDeformer* deformer, Vec2 range) { return SetterTween<SkewDeformer, SkewDeformer, &SkewDeformer::SetTop>(deformer, range.x, range.y); }
TweenDescr TweenExtDeform::TweenBottom(SkewDeformer* deformer, float to) {
  return deformer ? SetterTween<SkewDeformer, SkewDeformer, &SkewDeformer::SetBottom>(deformer, deformer->bottom, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenBottom(SkewDeformer* deformer, Vec2 range) { return SetterTween<SkewDeformer, SkewDeformer, &SkewDeformer::SetBottom>(deformer, range.x, range.y); }
TweenDescr TweenExtDeform::TweenRadius(SpherifyDeformer* deformer, float to) {
  return deformer ? FieldTween<SpherifyDeformer, SpherifyDeformer, &SpherifyDeformer::radius>(deformer, deformer->radius, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenRadius(SpherifyDeformer* deformer, Vec2 range) { return FieldTween<SpherifyDeformer, SpherifyDeformer, &SpherifyDeformer::radius>(deformer, range.x, range.y); }
// Curvature passes through a setter here but is written directly for the taper deformer, so the
// same call on the two types can treat an extreme value differently.
TweenDescr TweenExtDeform::TweenCurvature(SquashAndStretchDeformer* deformer, float to) {
  return deformer ? SetterTween<SquashAndStretchDeformer, SquashAndStretchDeformer, &SquashAndStretchDeformer::SetCurvature>(deformer, deformer->curvature, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenCurvature(SquashAndStretchDeformer* deformer, Vec2 range) { return SetterTween<SquashAndStretchDeformer, SquashAndStretchDeformer, &SquashAndStretchDeformer::SetCurvature>(deformer, range.x, range.y); }
TweenDescr TweenExtDeform::TweenTop(SquashAndStretchDeformer* deformer, float to) {
  return deformer ? SetterTween<SquashAndStretchDeformer, SquashAndStretchDeformer, &SquashAndStretchDeformer::SetTop>(deformer, deformer->top, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenTop(SquashAndStretchDeformer* deformer, Vec2 range) { return SetterTween<SquashAndStretchDeformer, SquashAndStretchDeformer, &SquashAndStretchDeformer::SetTop>(deformer, range.x, range.y); }
TweenDescr TweenExtDeform::TweenBottom(SquashAndStretchDeformer* deformer, float to) {
  return deformer ? SetterTween<SquashAndStretchDeformer, SquashAndStretchDeformer, &SquashAndStretchDeformer::SetBottom>(deformer, deformer->bottom, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenBottom(SquashAndStretchDeformer* deformer, Vec2 range) { return SetterTween<SquashAndStretchDeformer, SquashAndStretchDeformer, &SquashAndStretchDeformer::SetBottom>(deformer, range.x, range.y); }
// In-between frequencies are fractional: from 5 to 8, a linear tween stands at 6.5 halfway. A
// caller who wants only whole values on screen has to set them without this tween.
TweenDescr TweenExtDeform::TweenFrequency(StarDeformer* deformer, float to) {
  return deformer ? FieldTween<StarDeformer, StarDeformer, &StarDeformer::frequency>(deformer, deformer->frequency, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenFrequency(StarDeformer* deformer, Vec2 range) { return FieldTween<StarDeformer, StarDeformer, &StarDeformer::frequency>(deformer, range.x, range.y); }
TweenDescr TweenExtDeform::TweenMagnitude(StarDeformer* deformer, float to) {
  return deformer ? FieldTween<StarDeformer, StarDeformer, &StarDeformer::magnitude>(deformer, deformer->magnitude, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenMagnitude(StarDeformer* deformer, Vec2 range) { return FieldTween<StarDeformer, StarDeformer, &StarDeformer::magnitude>(deformer, range.x, range.y); }
TweenDescr TweenExtDeform::TweenOffset(StarDeformer* deformer, float to) {
  return deformer ? FieldTween<StarDeformer, TravellingDeformer, &TravellingDeformer::offset>(deformer, deformer->offset, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenOffset(StarDeformer* deformer, Vec2 range) { return FieldTween<StarDeformer, TravellingDeformer, &TravellingDeformer::offset>(deformer, range.x, range.y); }
TweenDescr TweenExtDeform::TweenSpeed(StarDeformer* deformer, float to) {
  return deformer ? FieldTween<StarDeformer, TravellingDeformer, &TravellingDeformer::speed>(deformer, deformer->speed, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenSpeed(StarDeformer* deformer, Vec2 range) { return FieldTween<StarDeformer, TravellingDeformer, &TravellingDeformer::speed>(deformer, range.x, range.y); }
TweenDescr TweenExtDeform::TweenTop(TaperDeformer* deformer, float to) {
  return deformer ? SetterTween<TaperDeformer, TaperDeformer, &TaperDeformer::SetTop>(deformer, deformer->top, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenTop(TaperDeformer* deformer, Vec2 range) { return SetterTween<TaperDeformer, TaperDeformer, &TaperDeformer::SetTop>(deformer, range.x, range.y); }
TweenDescr TweenExtDeform::TweenBottom(TaperDeformer* deformer, float to) {
  return deformer ? SetterTween<TaperDeformer, TaperDeformer, &TaperDeformer::SetBottom>(deformer, deformer->bottom, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenBottom(TaperDeformer* deformer, Vec2 range) { return SetterTween<TaperDeformer, TaperDeformer, &TaperDeformer::SetBottom>(deformer, range.x, range.y); }
// There is no limit on this path, in contrast to the top and bottom of the same deformer, so the
// caller must choose both the target and an ease that keep the value usable.
TweenDescr TweenExtDeform::TweenCurvature(TaperDeformer* deformer, float to) {
  return deformer ? FieldTween<TaperDeformer, TaperDeformer, &TaperDeformer::curvature>(deformer, deformer->curvature, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenCurvature(TaperDeformer* deformer, Vec2 range) { return FieldTween<TaperDeformer, TaperDeformer, &TaperDeformer::curvature>(deformer, range.x, range.y); }
// As with the bend angle, this is simple number interpolation, so a target of 720 from 0 passes
// through two full turns' worth of values instead of ending at once on an equal angle.
TweenDescr TweenExtDeform::TweenAngle(TwirlDeformer* deformer, float to) {
  return deformer ? FieldTween<TwirlDeformer, TwirlDeformer, &TwirlDeformer::angle>(deformer, deformer->angle, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenAngle(TwirlDeformer* deformer, Vec2 range) { return FieldTween<TwirlDeformer, TwirlDeformer, &TwirlDeformer::angle>(deformer, range.x, range.y); }
// Inner and outer have separate tweens and setters, while the angle between them is stored
// directly. All three can run at the same time because they touch different members.
TweenDescr TweenExtDeform::TweenInner(TwirlDeformer* deformer, float to) {
  return deformer ? SetterTween<TwirlDeformer, TwirlDeformer, &TwirlDeformer::SetInner>(deformer, deformer->inner, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenInner(TwirlDeformer* deformer, Vec2 range) { return SetterTween<TwirlDeformer, TwirlDeformer, &TwirlDeformer::SetInner>(deformer, range.x, range.y); }
TweenDescr TweenExtDeform::TweenOuter(TwirlDeformer* deformer, float to) {
  return deformer ? SetterTween<TwirlDeformer, TwirlDeformer, &TwirlDeformer::SetOuter>(deformer, deformer->outer, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenOuter(TwirlDeformer* deformer, Vec2 range) { return SetterTween<TwirlDeformer, TwirlDeformer, &TwirlDeformer::SetOuter>(deformer, range.x, range.y); }
// Start and end angle are independent. Tweening both by the same amount, for example 0 to 90 and
// 180 to 270 with equal timing, keeps their difference at 180 throughout.
TweenDescr TweenExtDeform::TweenStartAngle(TwistDeformer* deformer, float to) {
  return deformer ? FieldTween<TwistDeformer, TwistDeformer, &TwistDeformer::startAngle>(deformer, deformer->startAngle, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenStartAngle(TwistDeformer* deformer, Vec2 range) { return FieldTween<TwistDeformer, TwistDeformer, &TwistDeformer::startAngle>(deformer, range.x, range.y); }
TweenDescr TweenExtDeform::TweenEndAngle(TwistDeformer* deformer, float to) {
  return deformer ? FieldTween<TwistDeformer, TwistDeformer, &TwistDeformer::endAngle>(deformer, deformer->endAngle, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenEndAngle(TwistDeformer* deformer, Vec2 range) { return FieldTween<TwistDeformer, TwistDeformer, &TwistDeformer::endAngle>(deformer, range.x, range.y); }
// This offset is TwistDeformer's own field, not the one in TravellingDeformer, hence the same
// class for both template arguments.
TweenDescr TweenExtDeform::TweenOffset(TwistDeformer* deformer, float to) {
  return deformer ? FieldTween<TwistDeformer, TwistDeformer, &TwistDeformer::offset>(deformer, deformer->offset, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenOffset(TwistDeformer* deformer, Vec2 range) { return FieldTween<TwistDeformer, TwistDeformer, &TwistDeformer::offset>(deformer, range.x, range.y); }
TweenDescr TweenExtDeform::TweenTop(TwistDeformer* deformer, float to) {
  return deformer ? SetterTween<TwistDeformer, TwistDeformer, &TwistDeformer::SetTop>(deformer, deformer->top, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenTop(TwistDeformer* deformer, Vec2 range) { return SetterTween<TwistDeformer, TwistDeformer, &TwistDeformer::SetTop>(deformer, range.x, range.y); }
TweenDescr TweenExtDeform::TweenBottom(TwistDeformer* deformer, float to) {
  return deformer ? SetterTween<TwistDeformer, TwistDeformer, &TwistDeformer::SetBottom>(deformer, deformer->bottom, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenBottom(TwistDeformer* deformer, Vec2 range) { return SetterTween<TwistDeformer, TwistDeformer, &TwistDeformer::SetBottom>(deformer, range.x, range.y); }
// Wave length and steepness are limited on each write, unlike the frequency and amplitude of the
// sine and ripple deformers, which are stored as they come.
TweenDescr TweenExtDeform::TweenWaveLength(WaveDeformer* deformer, float to) {
  return deformer ? SetterTween<WaveDeformer, WaveDeformer, &WaveDeformer::SetWaveLength>(deformer, deformer->waveLength, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenWaveLength(WaveDeformer* deformer, Vec2 range) { return SetterTween<WaveDeformer, WaveDeformer, &WaveDeformer::SetWaveLength>(deformer, range.x, range.y); }
TweenDescr TweenExtDeform::TweenSteepness(WaveDeformer* deformer, float to) {
  return deformer ? SetterTween<WaveDeformer, WaveDeformer, &WaveDeformer::SetSteepness>(deformer, deformer->steepness, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenSteepness(WaveDeformer* deformer, Vec2 range) { return SetterTween<WaveDeformer, WaveDeformer, &WaveDeformer::SetSteepness>(deformer, range.x, range.y); }
// Speed and offset are again the TravellingDeformer members, as for the ripple, sine and star
// deformers. A new deformer that inherits them needs the same pairing of its own type as D and the
// base as B.
TweenDescr TweenExtDeform::TweenSpeed(WaveDeformer* deformer, float to) {
  return deformer ? FieldTween<WaveDeformer, TravellingDeformer, &TravellingDeformer::speed>(deformer, deformer->speed, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenSpeed(WaveDeformer* deformer, Vec2 range) { return FieldTween<WaveDeformer, TravellingDeformer, &TravellingDeformer::speed>(deformer, range.x, range.y); }
TweenDescr TweenExtDeform::TweenOffset(WaveDeformer* deformer, float to) {
  return deformer ? FieldTween<WaveDeformer, TravellingDeformer, &TravellingDeformer::offset>(deformer, deformer->offset, to) : TweenDescr();
}
TweenDescr TweenExtDeform::TweenOffset(WaveDeformer* deformer, Vec2 range) { return FieldTween<WaveDeformer, TravellingDeformer, &TravellingDeformer::offset>(deformer, range.x, range.y); }

// Runs the update steps of one deformable immediately in the caller's flow. It is separate from
// the tweens: none of the starters calls it, so code that changes a parameter and needs this
// sequence must call it after the change.
void TweenExtDeform::ForceUpdate(Deformable* deformable) {
  if (!deformable) return;
  // The order matters: Complete is called before anything new is prepared, and preparation comes
  // before scheduling. Keep these calls in sequence when editing.
  deformable->Complete();
  deformable->ForceImmediateUpdate();
  deformable->PrepareDeformation();
  // The sequence ends with scheduling and makes no further call to Complete, so this method does
  // not itself wait for what it has just scheduled.
  deformable->ScheduleDeformation();
}

}  // namespace sm
