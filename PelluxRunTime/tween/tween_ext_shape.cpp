/*
 * Starts value tweens that write their values into a vector shape's public fields. Calls go one of
 * three ways: plain float fields go to FloatTo or FloatRange, colours to ColorTween, and disc
 * angles to the local AngleTween, which also changes the unit. The field is a template argument,
 * so each overload differs mainly in the shape type and the member pointer it names. The functions
 * keep no state of their own; the returned descriptor is what a caller uses to set duration or
 * easing.
 */
#include "PelluxRunTime/tween/tween_ext_shape.h"

#include "PelluxRunTime/tween/tween_ext.h"
#include "PelluxRunTime/tween/tween_field.h"
#include "platform/render/shapes.h"

namespace sm {
namespace {

// Arc angles: the tween runs in degrees, the disc keeps radians.
constexpr float RAD_TO_DEG = 57.29578f;
// Must stay the inverse of RAD_TO_DEG: an angle read through one and written back through the
// other has to come out unchanged, apart from rounding. For example, 180 * 0.017453292 gives about
// 3.14159.
constexpr float DEG_TO_RAD = 0.017453292f;

using TweenField::ColorTween;
using TweenField::FloatRange;
using TweenField::FloatTo;

// Held by a weak reference like TweenField's tweens; the value is converted on the way in.
template <float DiscShape::*Field>
TweenDescr AngleTween(DiscShape* disc, float fromDegrees, float toDegrees) {
  // The range and (from, to) callers pass their pointer straight in, so this is their only null
  // check.
  if (!disc) return {};
  // Both ends are fixed when the tween is created. The callback captures just the weak reference,
  // since Field is known at compile time. Once the disc is gone, get() yields null and the
  // remaining steps write nothing.
  return TweenExt::Tween(disc, fromDegrees, toDegrees).SetOnUpdate([ref = Ref<DiscShape>(disc)](float v) {
    if (DiscShape* d = ref.get()) d->*Field = v * DEG_TO_RAD;
  });
}

}  // namespace

// ---- any shape --------------------------------------------------------------------------------------------

TweenDescr TweenExtShape::TweenColor(ShapeRenderer* shapeRenderer, Color to) {
  // The null test has to come before the call, because the current colour is read while the
  // arguments are built.
  return shapeRenderer ? TweenColor(shapeRenderer, shapeRenderer->color, to) : TweenDescr();
}

TweenDescr TweenExtShape::TweenColor(ShapeRenderer* shapeRenderer, Color from, Color to) {
  return ColorTween<ShapeRenderer, &ShapeRenderer::color>(shapeRenderer, from, to);
}

TweenDescr TweenExtShape::TweenAlpha(ShapeRenderer* shapeRenderer, float to) {
  if (!shapeRenderer) return {};
  // The whole colour is copied now, so the tween's red, green and blue stay as they were at this
  // call. From (1, 0.5, 0, 1) with `to` 0.2, the target is (1, 0.5, 0, 0.2). A colour tween
  // running at the same time would compete for those channels; the range form avoids that.
  Color target = shapeRenderer->color;
  target.a = to;
  return TweenColor(shapeRenderer, target);
}

TweenDescr TweenExtShape::TweenAlpha(ShapeRenderer* shapeRenderer, Vec2 range) {
  if (!shapeRenderer) return {};
  // Runs a float tween instead of a colour tween, so no colour is captured here.
  return TweenExt::Tween(shapeRenderer, range)
      .SetOnUpdate([ref = Ref<ShapeRenderer>(shapeRenderer)](float a) {
        if (ShapeRenderer* s = ref.get()) s->SetAlpha(a);
      });
}

// ---- line -------------------------------------------------------------------------------------------------

TweenDescr TweenExtShape::TweenDashOffset(LineShape* line, float to) {
  return FloatTo<LineShape, &LineShape::dashOffset>(line, to);
}
TweenDescr TweenExtShape::TweenDashOffset(LineShape* line, Vec2 range) {
  return FloatRange<LineShape, &LineShape::dashOffset>(line, range);
}
TweenDescr TweenExtShape::TweenThick(LineShape* line, float to) {
  return FloatTo<LineShape, &LineShape::thickness>(line, to);
}
TweenDescr TweenExtShape::TweenThick(LineShape* line, Vec2 range) {
  return FloatRange<LineShape, &LineShape::thickness>(line, range);
}

// ---- disc -------------------------------------------------------------------------------------------------

TweenDescr TweenExtShape::TweenDashOffset(DiscShape* disc, float to) {
  return FloatTo<DiscShape, &DiscShape::dashOffset>(disc, to);
}
TweenDescr TweenExtShape::TweenRadius(DiscShape* disc, float to) {
  return FloatTo<DiscShape, &DiscShape::radius>(disc, to);
}
TweenDescr TweenExtShape::TweenRadius(DiscShape* disc, Vec2 range) {
  return FloatRange<DiscShape, &DiscShape::radius>(disc, range);
}
TweenDescr TweenExtShape::TweenThick(DiscShape* disc, float to) {
  return FloatTo<DiscShape, &DiscShape::thickness>(disc, to);
}
TweenDescr TweenExtShape::TweenThick(DiscShape* disc, Vec2 range) {
  return FloatRange<DiscShape, &DiscShape::thickness>(disc, range);
}

TweenDescr TweenExtShape::TweenAngleStart(DiscShape* disc, float to) {
  // The stored radians are read here, before AngleTween could test the pointer, hence the separate
  // null check. A start of 1.5707963 becomes 90 degrees; on the way to 180, the value 135 is
  // stored as about 2.35619.
  return disc ? AngleTween<&DiscShape::angRadiansStart>(disc, disc->angRadiansStart * RAD_TO_DEG, to)
              : TweenDescr();
}
TweenDescr TweenExtShape::TweenAngleStart(DiscShape* disc, Vec2 range) {
  // With a null disc the chained call is made on the empty descriptor, so that descriptor has to
  // accept it.
  return AngleTween<&DiscShape::angRadiansStart>(disc, range.x, range.y).SetFirstStepShowsStart();
}
TweenDescr TweenExtShape::TweenAngleStart(DiscShape* disc, float from, float to) {
  // Unlike the range form, this one does not request SetFirstStepShowsStart.
  return AngleTween<&DiscShape::angRadiansStart>(disc, from, to);
}
TweenDescr TweenExtShape::TweenAngleEnd(DiscShape* disc, float to) {
  // Angles are plain numbers with no wrap at 360: from 350 to 10 the value falls through 180
  // rather than crossing 0. To take the short way, pass 370. Start and end are separate fields, so
  // both can be tweened at once to sweep an arc.
  return disc ? AngleTween<&DiscShape::angRadiansEnd>(disc, disc->angRadiansEnd * RAD_TO_DEG, to)
              : TweenDescr();
}
TweenDescr TweenExtShape::TweenAngleEnd(DiscShape* disc, Vec2 range) {
  return AngleTween<&DiscShape::angRadiansEnd>(disc, range.x, range.y).SetFirstStepShowsStart();
}
TweenDescr TweenExtShape::TweenAngleEnd(DiscShape* disc, float from, float to) {
  return AngleTween<&DiscShape::angRadiansEnd>(disc, from, to);
}

// ---- rectangle --------------------------------------------------------------------------------------------

TweenDescr TweenExtShape::TweenFillStart(RectangleShape* rectangle, Color toColor) {
  // ColorTween takes its start colour explicitly, so the field is read here and the rectangle must
  // be tested first.
  return rectangle ? ColorTween<RectangleShape, &RectangleShape::fillStart>(rectangle, rectangle->fillStart,
                                                                            toColor)
                   : TweenDescr();
}
TweenDescr TweenExtShape::TweenFillEnd(RectangleShape* rectangle, Color toColor) {
  // Writes a different field from TweenFillStart, so the two fill colours can run together with
  // their own durations.
  return rectangle
             ? ColorTween<RectangleShape, &RectangleShape::fillEnd>(rectangle, rectangle->fillEnd, toColor)
             : TweenDescr();
}
TweenDescr TweenExtShape::TweenThick(RectangleShape* rectangle, float to) {
  return FloatTo<RectangleShape, &RectangleShape::thickness>(rectangle, to);
}
TweenDescr TweenExtShape::TweenThick(RectangleShape* rectangle, Vec2 range) {
  return FloatRange<RectangleShape, &RectangleShape::thickness>(rectangle, range);
}
TweenDescr TweenExtShape::TweenRadius(RectangleShape* rectangle, float to) {
  // For a rectangle, "radius" means cornerRadius. The overload is picked by the pointer's static
  // type, so a bare nullptr would be ambiguous; a typed null pointer is needed.
  return FloatTo<RectangleShape, &RectangleShape::cornerRadius>(rectangle, to);
}
TweenDescr TweenExtShape::TweenRadius(RectangleShape* rectangle, Vec2 range) {
  return FloatRange<RectangleShape, &RectangleShape::cornerRadius>(rectangle, range);
}
TweenDescr TweenExtShape::TweenWidth(RectangleShape* rectangle, float to) {
  // Width and height are independent fields: resizing while keeping the proportions takes two
  // tweens with matching duration and easing.
  return FloatTo<RectangleShape, &RectangleShape::width>(rectangle, to);
}
TweenDescr TweenExtShape::TweenWidth(RectangleShape* rectangle, Vec2 range) {
  return FloatRange<RectangleShape, &RectangleShape::width>(rectangle, range);
}
TweenDescr TweenExtShape::TweenHeight(RectangleShape* rectangle, float to) {
  return FloatTo<RectangleShape, &RectangleShape::height>(rectangle, to);
}
TweenDescr TweenExtShape::TweenHeight(RectangleShape* rectangle, Vec2 range) {
  return FloatRange<RectangleShape, &RectangleShape::height>(rectangle, range);
}

// ---- sphere, torus, cone ----------------------------------------------------------------------------------

TweenDescr TweenExtShape::TweenRadius(SphereShape* sphere, float to) {
  return FloatTo<SphereShape, &SphereShape::radius>(sphere, to);
}
TweenDescr TweenExtShape::TweenRadius(SphereShape* sphere, Vec2 range) {
  return FloatRange<SphereShape, &SphereShape::radius>(sphere, range);
}
TweenDescr TweenExtShape::TweenThick(TorusShape* torus, float to) {
  return FloatTo<TorusShape, &TorusShape::thickness>(torus, to);
}
TweenDescr TweenExtShape::TweenThick(TorusShape* torus, Vec2 range) {
  return FloatRange<TorusShape, &TorusShape::thickness>(torus, range);
}
TweenDescr TweenExtShape::TweenRadius(TorusShape* torus, float to) {
  // Separate from the torus thickness, which keeps its value while this runs.
  return FloatTo<TorusShape, &TorusShape::radius>(torus, to);
}
TweenDescr TweenExtShape::TweenRadius(TorusShape* torus, Vec2 range) {
  return FloatRange<TorusShape, &TorusShape::radius>(torus, range);
}
TweenDescr TweenExtShape::TweenRadius(ConeShape* cone, float to) {
  return FloatTo<ConeShape, &ConeShape::radius>(cone, to);
}
TweenDescr TweenExtShape::TweenRadius(ConeShape* cone, Vec2 range) {
  return FloatRange<ConeShape, &ConeShape::radius>(cone, range);
}
TweenDescr TweenExtShape::TweenLength(ConeShape* cone, float to) {
  // Changes the length alone; the cone's radius is not scaled with it.
  return FloatTo<ConeShape, &ConeShape::length>(cone, to);
}
TweenDescr TweenExtShape::TweenLength(ConeShape* cone, Vec2 range) {
  return FloatRange<ConeShape, &ConeShape::length>(cone, range);
}

}  // namespace sm
