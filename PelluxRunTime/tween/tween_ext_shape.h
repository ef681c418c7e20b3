#pragma once
/// TweenExtShape: tween starters for the properties of the vector shapes (render/shapes.h) — colour and alpha
/// of any shape, dash offset and thickness of lines, radius, thickness, dash offset and arc angles of discs,
/// fill colours, thickness, corner radius, width and height of rectangles, and radius, thickness and length
/// of spheres, tori and cones.
///
/// Every member starts a TweenExt::Tween value tween on the shape's scene object (its owner) and writes each
/// value into the property; the duration is Tween's 0.5-second default until the caller sets another:
///
///   TweenExt::setTweenId(TweenExtShape::TweenRadius(disc,
///   2).SetDuration(0.1f).SetEase(EaseType::EaseInSine),
///                        radiusTween);
///
/// Forms: `to` starts from the property's current value; `range` runs from range.x to range.y without reading
/// the property (the shape shows range.x at the first step, and the tween still ends on time); (`from`, `to`) is
/// explicit. Arc angles are given in degrees (the disc keeps radians). A null shape gives the empty descriptor.
/// Main thread only.
#include "platform/core/math.h"
#include "platform/tween/tween_descr.h"

namespace sm {

class ShapeRenderer;
class LineShape;
class DiscShape;
class RectangleShape;
class SphereShape;
class TorusShape;
class ConeShape;

class TweenExtShape {
 public:
  TweenExtShape() = delete;

  // ---- any shape ------------------------------------------------------------------------------------------
  /// Colour tween from the shape's current colour to `to`.
  static TweenDescr TweenColor(ShapeRenderer* shapeRenderer, Color to);
  static TweenDescr TweenColor(ShapeRenderer* shapeRenderer, Color from, Color to);
  /// TweenColor to the current red, green and blue with alpha `to`.
  static TweenDescr TweenAlpha(ShapeRenderer* shapeRenderer, float to);
  /// Drives only the alpha, from range.x to range.y; red, green and blue are read at each step, so another
  /// tween may change them meanwhile.
  static TweenDescr TweenAlpha(ShapeRenderer* shapeRenderer, Vec2 range);

  // ---- line -----------------------------------------------------------------------------------------------
  static TweenDescr TweenDashOffset(LineShape* line, float to);
  static TweenDescr TweenDashOffset(LineShape* line, Vec2 range);
  static TweenDescr TweenThick(LineShape* line, float to);
  static TweenDescr TweenThick(LineShape* line, Vec2 range);

  // ---- disc -----------------------------------------------------------------------------------------------
  /// Dash offset (no range form).
  static TweenDescr TweenDashOffset(DiscShape* disc, float to);
  static TweenDescr TweenRadius(DiscShape* disc, float to);
  static TweenDescr TweenRadius(DiscShape* disc, Vec2 range);
  static TweenDescr TweenThick(DiscShape* disc, float to);
  static TweenDescr TweenThick(DiscShape* disc, Vec2 range);
  /// Arc start angle, degrees.
  static TweenDescr TweenAngleStart(DiscShape* disc, float to);
  static TweenDescr TweenAngleStart(DiscShape* disc, Vec2 range);
  static TweenDescr TweenAngleStart(DiscShape* disc, float from, float to);
  /// Arc end angle, degrees.
  static TweenDescr TweenAngleEnd(DiscShape* disc, float to);
  static TweenDescr TweenAngleEnd(DiscShape* disc, Vec2 range);
  static TweenDescr TweenAngleEnd(DiscShape* disc, float from, float to);

  // ---- rectangle ------------------------------------------------------------------------------------------
  /// Fill start / end colour from its current value.
  static TweenDescr TweenFillStart(RectangleShape* rectangle, Color toColor);
  static TweenDescr TweenFillEnd(RectangleShape* rectangle, Color toColor);
  static TweenDescr TweenThick(RectangleShape* rectangle, float to);
  static TweenDescr TweenThick(RectangleShape* rectangle, Vec2 range);
  /// Corner radius.
  static TweenDescr TweenRadius(RectangleShape* rectangle, float to);
  static TweenDescr TweenRadius(RectangleShape* rectangle, Vec2 range);
  static TweenDescr TweenWidth(RectangleShape* rectangle, float to);
  static TweenDescr TweenWidth(RectangleShape* rectangle, Vec2 range);
  static TweenDescr TweenHeight(RectangleShape* rectangle, float to);
  static TweenDescr TweenHeight(RectangleShape* rectangle, Vec2 range);

  // ---- sphere, torus, cone --------------------------------------------------------------------------------
  static TweenDescr TweenRadius(SphereShape* sphere, float to);
  static TweenDescr TweenRadius(SphereShape* sphere, Vec2 range);
  static TweenDescr TweenThick(TorusShape* torus, float to);
  static TweenDescr TweenThick(TorusShape* torus, Vec2 range);
  static TweenDescr TweenRadius(TorusShape* torus, float to);
  static TweenDescr TweenRadius(TorusShape* torus, Vec2 range);
  static TweenDescr TweenRadius(ConeShape* cone, float to);
  static TweenDescr TweenRadius(ConeShape* cone, Vec2 range);
  static TweenDescr TweenLength(ConeShape* cone, float to);
  static TweenDescr TweenLength(ConeShape* cone, Vec2 range);
};

}  // namespace sm
