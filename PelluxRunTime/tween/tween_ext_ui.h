#pragma once
/// TweenExtUI: colour, alpha and fill tweens of the engine's UI images (render/ui/graphic.h), in the pattern of the
/// tween layer: read the current value, start a value tween, write every value back, return the TweenDescr.
///
///   TweenExt::setTweenId(TweenExtUI::TweenFill(bar, Vec2(1, 0)).SetDuration(3), drainTween);
///
/// Tweens run 1 second until the caller sets another duration and are owned by the image's scene object. They hold
/// the image weakly. A null image gives the empty descriptor. The UI-rect, canvas-group and text starters of
/// TweenExt (TweenPos, TweenSize, TweenAlpha, ... on a RectTransform) are defined with these.
#include "platform/core/math.h"
#include "platform/tween/tween_descr.h"

namespace sm {

class Image;

class TweenExtUI {
 public:
  TweenExtUI() = delete;

  /// Seconds of every tween started here until the caller sets another.
  static constexpr float DEFAULT_TIME = 1.0f;

  /// Colour tween from the image's colour to `to`.
  static TweenDescr TweenColor(Image* _img, Color to);
  /// TweenColor to the image's current red, green and blue with alpha `to`.
  static TweenDescr TweenAlpha(Image* _img, float to);
  /// The alpha from range.x to range.y.
  static TweenDescr TweenAlpha(Image* _img, Vec2 range);
  /// The fill amount from range.x to range.y (each value clamped to 0..1 by the image).
  static TweenDescr TweenFill(Image* _img, Vec2 range);
};

}  // namespace sm
