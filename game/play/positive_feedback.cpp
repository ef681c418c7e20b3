#include "game/play/positive_feedback.h"

#include "PelluxRunTime/effects/blip.h"
#include "PelluxRunTime/effects/screen_shake.h"
#include "PelluxRunTime/tween/tween_ext.h"
#include "game/play/soft_ball.h"
#include "platform/audio/haptics.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"

namespace sm {

void PositiveFeedback::Reflect(TypeBuilder<PositiveFeedback>& t) {
  t.Field<&PositiveFeedback::blipEffect>("blipEffect");
  t.Field<&PositiveFeedback::blood>("blood");
  t.Field<&PositiveFeedback::prefillSplashes>("prefillSplashes");
  t.Method<&PositiveFeedback::Taptic>("Taptic");
}

void PositiveFeedback::Awake() {
  TweenExt::Add(this, GameEvent::LevelComplete, &PositiveFeedback::OnLevelComplete);
  // Taps are played from the merge slide's completion, inside the world's tween phase; the world must not create
  // the haptics system while it walks its systems, so it is made here, at creation.
  (void)world().GetSystem<HapticsSystem>();
  if (const ParticleSystem* original = blood.get()) world().Prefill(*original->gameObject(), prefillSplashes);
}

void PositiveFeedback::OnLevelComplete(GameEventArgs) { ScreenShake::LightShake(); }

void PositiveFeedback::Merge(SoftBall* ball) {
  if (!ball) return;
  const Vec3 position = ball->transform()->position();
  Blip(position);
  // The new ball's own colour (the material of its size), not that of the two balls that merged.
  const std::shared_ptr<Material> mat = ball->shareMaterial();
  PlayBlood(position, mat ? mat->color() : Color::White());
  Taptic();
}

void PositiveFeedback::Blip(Vec3 position) {
  Object* o = blipEffect.get();
  ::sm::Blip* blip = o ? o->GetComponent<::sm::Blip>() : nullptr;
  if (!blip) return;
  blip->transform()->SetPosition(position);
  blip->Play();
}

void PositiveFeedback::PlayBlood(Vec3 position, Color color) {
  const ParticleSystem* original = blood.get();
  if (!original) return;
  ParticleSystem* splash = world().Spawn(*original, position, original->transform()->rotation());
  if (!splash) return;
  splash->SetStartColor(color);
  splash->Play();
  Ref<Object> clone = splash->gameObject();
  // Owned by the clone: the call dies with it if something else destroys it first.
  TweenExt::After(splash, SPLASH_LIFETIME, [clone] {
    if (Object* o = clone.get()) o->world().Despawn(o);
  });
}

void PositiveFeedback::Taptic() { Haptics::PlayMediumImpact(); }

}  // namespace sm
