/*
 * Animates the radius and thickness of the disc on its object with two tweens, each held in its
 * own id. Play opens the ring from zero and schedules Disapear, which reuses both ids for the exit
 * and, if destroyOnComplete is set, schedules the despawn. The delayed calls hold a Ref to the
 * blip and do nothing once it no longer resolves. The editor actions write the disc directly,
 * without tweens.
 */
#include "PelluxRunTime/effects/blip.h"

#include "PelluxRunTime/tween/tween_ext.h"
#include "PelluxRunTime/tween/tween_ext_shape.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/shapes.h"

namespace sm {

void Blip::Reflect(TypeBuilder<Blip>& t) {
  t.Field<&Blip::showDuration>("showDuration");
  t.Field<&Blip::stayDuration>("stayDuration");
  t.Field<&Blip::exitDuration>("exitDuration");
  t.Field<&Blip::radius>("radius");
  t.Field<&Blip::thick>("thick");
  t.Method<&Blip::Disapear>("Disapear");
  t.Method<&Blip::OnRaidusAndThick>("OnRaidusAndThick");
  t.Method<&Blip::OnPreview>("OnPreview");
}

DiscShape* Blip::disc() const { return gameObject()->GetComponent<DiscShape>(); }

void Blip::Play(Vec3 playPos) {
  transform()->SetPosition(playPos);
  Play();
}

void Blip::Play() {
  if (!gameObject()->isLive()) return;  // a template is content being edited, not a playing effect
  gameObject()->SetActive(true);
  DiscShape* d = disc();
  if (!d) {
    LogError("effects",
             Str("Blip on '", gameObject()->name, "' has no DiscShape on its object; nothing is drawn"));
    return;
  }
  TweenDescr grow =
      TweenExtShape::TweenRadius(d, radius).SetDuration(showDuration).SetEase(EaseType::EaseInSine);
  TweenExt::startFrom(TweenExt::setTweenId(grow, radiusTween), 0.0f);
  TweenDescr thicken =
      TweenExtShape::TweenThick(d, thick).SetDuration(showDuration).SetEase(EaseType::EaseInOutSine);
  TweenExt::startFrom(TweenExt::setTweenId(thicken, thickTween), 0.0f);
  // Not kept in a handle: playing again leaves the earlier exit pending.
  TweenExt::After(this, showDuration + stayDuration, [self = Ref<Blip>(this)] {
    if (Blip* b = self.get()) b->Disapear();
  });
}

void Blip::Hide() {
  radiusTween.Cancel();
  thickTween.Cancel();
  if (DiscShape* d = disc()) {
    d->radius = 0;
    d->thickness = 0;
  }
}

void Blip::Disapear() {
  DiscShape* d = disc();
  if (!d) return;
  TweenDescr widen =
      TweenExtShape::TweenRadius(d, radius + thick).SetDuration(exitDuration).SetEase(EaseType::EaseOutSine);
  // Starts from the configured radius rather than the disc's current one, so the exit runs the
  // same way whatever the disc showed before.
  TweenExt::startFrom(TweenExt::setTweenId(widen, radiusTween), radius);
  TweenDescr thin =
      TweenExtShape::TweenThick(d, 0.0f).SetDuration(exitDuration).SetEase(EaseType::EaseInOutSine);
  TweenExt::startFrom(TweenExt::setTweenId(thin, thickTween), thick);
  // Read when the exit begins, not in Play, which lets CloneAndPlay set the flag after it has
  // started the clone.
  if (destroyOnComplete)
    TweenExt::After(this, exitDuration, [self = Ref<Blip>(this)] {
      if (Blip* b = self.get()) b->world().Despawn(b->gameObject());
    });
}

void Blip::OnRaidusAndThick() {
  if (DiscShape* d = disc()) {
    d->radius = radius;
    d->thickness = thick;
  }
  // At 0.5 OnPreview gives the full radius and thickness too, so the field agrees with the pose
  // just written.
  preview = 0.5f;
}

void Blip::OnPreview() {
  DiscShape* d = disc();
  if (!d) return;
  float p = preview;
  if (p <= 0.5f) {
    d->radius = radius * 2 * p;
    d->thickness = thick * 2 * p;
  } else {
    // Rescales the second half to 0..1. With the defaults p = 0.75 gives radius 1.25 and thickness
    // 0.25; at 0.5 both branches give 1 and 0.5, so the pose does not jump.
    d->radius = radius + thick * 2 * (p - 0.5f);
    d->thickness = thick * (1 - 2 * (p - 0.5f));
  }
}

}  // namespace sm
