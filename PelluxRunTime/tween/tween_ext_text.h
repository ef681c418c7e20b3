#pragma once
/// TweenExtText: colour and alpha tweens of a text-renderer text (world or UI), in the pattern of the tween layer:
/// read the current value, start a value tween, write every value back, return the TweenDescr.
///
///   TweenExt::setTweenId(TweenExtText::TweenAlpha(label, Vec2(0, 1)).SetDuration(0.2f), fadeTween);
///
/// Tweens run 1 second until the caller sets another duration and are owned by the text's scene object. They hold
/// the text weakly: once the text component is gone they write nothing. A null text gives the empty descriptor.
#include "platform/core/math.h"
#include "platform/tween/tween_descr.h"

namespace sm {

class Text;

class TweenExtText {
 public:
  TweenExtText() = delete;

  /// Seconds of every tween started here until the caller sets another.
  static constexpr float DEFAULT_TIME = 1.0f;

  /// Colour tween from the text's colour to `to`.
  static TweenDescr TweenColor(Text* inputText, Color to);
  /// TweenColor to the text's current red, green and blue with alpha `to`.
  static TweenDescr TweenAlpha(Text* inputText, float to);
  /// The alpha runs from range.x to range.y (TweenAlpha to range.y, started at alpha range.x).
  static TweenDescr TweenAlpha(Text* inputText, Vec2 range);
};

}  // namespace sm
