#pragma once
/// TweenExtRoundedImage: tweens of the shape images (render/ui/shape_image.h) — colour, alpha, fill,
/// stroke, fall-off, outline, rotation, circle radius, star inset, side count and offset, corner radius, tips and
/// the gradient — in the pattern of the tween layer: read the current value, start a value tween, write every value
/// back, return the TweenDescr.
///
///   TweenExt::setTweenId(TweenExtRoundedImage::TweenStroke(ring, Vec2(75, 5)).SetDuration(0.1f), strokeTween);
///
/// Durations until the caller sets another: 1 second for colour, alpha and fill; 0.5 seconds (TweenExt::Tween) for
/// everything else. Tweens are owned by the image's scene object and hold the image weakly.
///
/// Forms: `to` starts from the property's current value; `range` is the `to` form toward range.y with its start
/// value set to range.x, so the property jumps to range.x at the first step. Settings of the full image live in
/// per-shape records: each step reads the record, changes the one property and writes it back. A null image, or a
/// property the image's current shape does not have, gives the empty descriptor (no tween started).
#include "PelluxRunTime/tween/tween_sequence.h"
#include "platform/core/math.h"
#include "platform/tween/tween_descr.h"

namespace sm {

class ShapeImageBase;
class ShapeImage;
class BasicShapeImage;
struct Gradient;

class TweenExtRoundedImage {
 public:
  TweenExtRoundedImage() = delete;

  /// Seconds of the colour, alpha and fill tweens until the caller sets another.
  static constexpr float DEFAULT_TIME = 1.0f;

  // ---- both image kinds (the base pointer takes either) ---------------------------------------------------------
  /// Colour tween from the graphic colour to `to`.
  static TweenDescr TweenColor(ShapeImageBase* img, Color to);
  /// TweenColor to the current red, green and blue with alpha `to`; the range form runs range.x to range.y.
  static TweenDescr TweenAlpha(ShapeImageBase* img, float to);
  static TweenDescr TweenAlpha(ShapeImageBase* img, Vec2 range);
  /// Fill amount (1-second float tween).
  static TweenDescr TweenFill(ShapeImageBase* img, float toValue);
  static TweenDescr TweenFill(ShapeImageBase* img, Vec2 range);
  /// Stroke width, canvas units.
  static TweenDescr TweenStroke(ShapeImageBase* img, float to);
  static TweenDescr TweenStroke(ShapeImageBase* img, Vec2 range);
  /// Fall-off distance (edge softness), canvas units.
  static TweenDescr TweenFallOff(ShapeImageBase* img, float to);
  static TweenDescr TweenFallOff(ShapeImageBase* img, Vec2 range);
  /// Outline width, canvas units.
  static TweenDescr TweenOutline(ShapeImageBase* img, float to);
  static TweenDescr TweenOutline(ShapeImageBase* img, Vec2 range);
  /// Outline colour: a 0.5-second colour tween from the image's graphic colour (not the current outline colour)
  /// to `to`.
  static TweenDescr TweenOutline(ShapeImageBase* img, Color to);
  /// Shape rotation, degrees.
  static TweenDescr TweenRotation(ShapeImageBase* img, float to);
  static TweenDescr TweenRotation(ShapeImageBase* img, Vec2 range);

  // ---- per kind -------------------------------------------------------------------------------------------------
  /// Circle radius.
  static TweenDescr TweenRadius(ShapeImage* img, float to);
  static TweenDescr TweenRadius(ShapeImage* img, Vec2 range);
  static TweenDescr TweenRadius(BasicShapeImage* img, float to);
  static TweenDescr TweenRadius(BasicShapeImage* img, Vec2 range);
  /// Star-polygon inset.
  static TweenDescr TweenInset(ShapeImage* img, float to);
  static TweenDescr TweenInset(ShapeImage* img, Vec2 range);
  static TweenDescr TweenInset(BasicShapeImage* img, float to);
  static TweenDescr TweenInset(BasicShapeImage* img, Vec2 range);
  /// Star-polygon side count; each value is truncated toward zero to a whole number.
  static TweenDescr TweenSideCount(ShapeImage* img, float to);
  static TweenDescr TweenSideCount(ShapeImage* img, Vec2 range);
  static TweenDescr TweenSideCount(BasicShapeImage* img, float to);
  static TweenDescr TweenSideCount(BasicShapeImage* img, Vec2 range);
  /// Corner radius of the shape drawn at the call: every corner of a triangle, rectangle (full: also pentagon and
  /// hexagon), or the star polygon's tip rounding; starts from the first corner's radius. Empty for other shapes.
  static TweenDescr TweenCornerRadius(ShapeImage* img, float to);
  static TweenDescr TweenCornerRadius(ShapeImage* img, Vec2 range);
  static TweenDescr TweenCornerRadius(BasicShapeImage* img, float to);
  static TweenDescr TweenCornerRadius(BasicShapeImage* img, Vec2 range);

  // ---- full image only ------------------------------------------------------------------------------------------
  /// Tip size of a pentagon, or both tips of a hexagon (from the first); empty for other shapes.
  static TweenDescr TweenTipSize(ShapeImage* img, float to);
  static TweenDescr TweenTipSize(ShapeImage* img, Vec2 range);
  /// Tip radius, as TweenTipSize.
  static TweenDescr TweenTipRadius(ShapeImage* img, float to);
  static TweenDescr TweenTipRadius(ShapeImage* img, Vec2 range);
  /// Star-polygon offset: a 2-vector tween from the current offset.
  static TweenDescr TweenOffset(ShapeImage* img, Vec2 to);
  /// The gradient's first colour key toward `to`'s first (0.5 s), then its last toward `to`'s last (0.5 s), as
  /// one sequence. Empty when either gradient has no colour key.
  static TweenSequence TweenGradient(ShapeImage* img, const Gradient& to);
};

}  // namespace sm
