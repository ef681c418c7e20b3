/*
 * Animates a disc's alpha, radius and thickness together from the x to the y of three ranges.
 * Play() starts three tweens with the same ease and time, each under its own id, which Hide() uses
 * to finish them early. OnPreview() sets the same three values directly, with no tween.
 */
#include "PelluxRunTime/effects/visual_focus.h"

#include "PelluxRunTime/motion/game_util.h"
#include "PelluxRunTime/tween/tween_ext.h"
#include "PelluxRunTime/tween/tween_ext_shape.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/render/shapes.h"

namespace sm {

void VisualFocus::Reflect(TypeBuilder<VisualFocus>& t) {
  t.Field<&VisualFocus::radiusRange>("radiusRange");
  t.Field<&VisualFocus::thickRange>("thickRange");
  t.Field<&VisualFocus::alphaRange>("alphaRange");
  t.Field<&VisualFocus::easeType>("easeType");
  t.Field<&VisualFocus::time>("time");
  t.Method<&VisualFocus::OnPreview>("OnPreview");
}

// Looked up on each call, so a disc added or removed later is noticed.
DiscShape* VisualFocus::disc() const { return gameObject()->GetComponent<DiscShape>(); }

void VisualFocus::Play() {
  if (!gameObject()->isLive()) return;  // a template is content being edited, not a playing effect
  DiscShape* d = disc();
  if (!d) {
    LogError("effects", Str("VisualFocus on '", gameObject()->name,
                            "' has no DiscShape on its object; nothing is drawn"));
    return;
  }
  TweenExt::setTweenId(TweenExtShape::TweenAlpha(d, alphaRange).SetEase(easeType).SetDuration(time),
                       colorTween);
  TweenExt::setTweenId(TweenExtShape::TweenRadius(d, radiusRange).SetEase(easeType).SetDuration(time),
                       radiusTween);
  TweenExt::setTweenId(TweenExtShape::TweenThick(d, thickRange).SetEase(easeType).SetDuration(time),
                       thickTween);
}

void VisualFocus::Hide() {
  colorTween.SkipToEnd();
  radiusTween.SkipToEnd();
  thickTween.SkipToEnd();
}

void VisualFocus::OnPreview() {
  DiscShape* d = disc();
  if (!d) return;
  // `preview` is a position along the ranges, not a time, so no ease applies: 0.5 gives radius
  // 2.5, thickness 0.5 and alpha 0.5 by default.
  d->radius = GameUtil::Lerp(radiusRange, preview);
  d->thickness = GameUtil::ClampLerp(thickRange, preview);
  d->SetAlpha(GameUtil::ClampLerp(alphaRange, preview));
}

}  // namespace sm
