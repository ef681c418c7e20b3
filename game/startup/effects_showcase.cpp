/*
 * Starts one endless tween for each deformer that is assigned; an empty or destroyed reference is
 * skipped, so a scene may hold only some of them.
 */
#include "game/startup/effects_showcase.h"

#include "PelluxRunTime/tween/tween_ext_deform.h"
#include "platform/services/deformers_axial.h"
#include "platform/services/deformers_wave.h"

namespace sm {

void EffectsShowcase::Reflect(TypeBuilder<EffectsShowcase>& t) {
  t.Field<&EffectsShowcase::bend>("bend")
      .Field<&EffectsShowcase::twist>("twist")
      .Field<&EffectsShowcase::taper>("taper")
      .Field<&EffectsShowcase::wave>("wave")
      .Field<&EffectsShowcase::bulge>("bulge")
      .Field<&EffectsShowcase::deformSeconds>("deformSeconds");
}

void EffectsShowcase::Start() {
  // Shared settings for the five tweens: deformSeconds covers one way, so at 1.2 a full
  // there-and-back takes 2.4 seconds. The sine ease slows at both ends, which keeps the turn of
  // the ping-pong smooth.
  auto loop = [this](TweenDescr d) {
    d.SetDuration(deformSeconds).SetEase(EaseType::EaseInOutSine).SetLoopPingPong(-1);
  };
  if (BendDeformer* b = bend.get()) loop(TweenExtDeform::TweenAngle(b, Vec2(0, 100)));
  if (TwistDeformer* t = twist.get()) loop(TweenExtDeform::TweenEndAngle(t, Vec2(-60, 120)));
  if (TaperDeformer* t = taper.get()) loop(TweenExtDeform::TweenFactor(t, Vec2(0, 0.75f)));
  if (WaveDeformer* w = wave.get()) loop(TweenExtDeform::TweenSteepness(w, Vec2(0.1f, 0.9f)));
  if (BulgeDeformer* b = bulge.get()) loop(TweenExtDeform::TweenFactor(b, Vec2(0, 1)));
}

}  // namespace sm
