#pragma once
/// VisualFocus: a ring (the disc on the same object) that closes in from a wide radius while fading in and
/// thickening — a focus ring that draws the eye to a point. With the defaults: radius 5 → 0, thickness and
/// alpha 0 → 1, over 0.5 s with ease-out-sine. It never destroys itself; Hide settles it at its end pose.
#include "PelluxRunTime/effects/scene_effect_behavior.h"
#include "PelluxRunTime/tween/tween_id.h"
#include "platform/tween/ease.h"

namespace sm {

class DiscShape;

class VisualFocus : public SceneEffectBehavior {
  SM_COMPONENT(VisualFocus, SceneEffectBehavior)
  static void Reflect(TypeBuilder<VisualFocus>& t);

  Vec2 radiusRange{5, 0};                     ///< radius from x to y, world units
  Vec2 thickRange{0, 1};                      ///< thickness from x to y, world units
  Vec2 alphaRange{0, 1};                      ///< colour alpha from x to y
  EaseType easeType = EaseType::EaseOutSine;  ///< ease of all three tweens
  float time = 0.5f;                          ///< seconds of all three tweens
  TweenID colorTween, radiusTween, thickTween;

  /// The disc on this object (nullptr when there is none: the effect then does nothing).
  [[nodiscard]] DiscShape* disc() const;

  /// (Re)starts the alpha, radius and thickness tweens; only on a live (playing) object, never on a template.
  void Play() override;
  /// Jumps all three tweens to their end values (radiusRange.y, thickRange.y, alphaRange.y) and ends them.
  void Hide() override;
  /// Editor action after `preview` changed: poses the disc at that point (radius interpolated, thickness and
  /// alpha interpolated and clamped into their ranges; the colour otherwise unchanged).
  void OnPreview();
};

}  // namespace sm
