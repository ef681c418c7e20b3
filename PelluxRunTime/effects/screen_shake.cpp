/*
 * Turns static shake calls into an impulse from the one current ScreenShake component. Awake
 * registers the newest instance, and each call looks it up afresh, so callers hold no reference.
 */
#include "PelluxRunTime/effects/screen_shake.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/rig/impulse.h"

namespace sm {
namespace {

// The member pointer picks the source and `field` names it in the log. A missing shaker returns
// silently; a missing source logs an error.
void Fire(Ref<ImpulseSource> ScreenShake::*source, const char* field) {
  ScreenShake* shaker = ScreenShake::instance.get();
  if (!shaker) return;
  if (ImpulseSource* s = (shaker->*source).get()) {
    s->GenerateImpulse();
    return;
  }
  LogError("effects", Str("ScreenShake on '", shaker->gameObject()->name, "' has no ", field,
                          " impulse source assigned; no shake"));
}

}  // namespace

void ScreenShake::Reflect(TypeBuilder<ScreenShake>& t) {
  t.Field<&ScreenShake::sourceLight>("sourceLight");
  t.Field<&ScreenShake::sourceMedium>("sourceMedium");
  t.Field<&ScreenShake::sourceHeavy>("sourceHeavy");
}

void ScreenShake::Awake() {
  ScreenShake* older = instance.get();
  // Skipping an older one already being destroyed avoids a second Destroy.
  if (older && older != this && !older->isDestroying()) world().Destroy(older);
  instance = this;
}

void ScreenShake::LightShake() { Fire(&ScreenShake::sourceLight, "sourceLight"); }
void ScreenShake::MediumShake() { Fire(&ScreenShake::sourceMedium, "sourceMedium"); }
void ScreenShake::HeavyShake() { Fire(&ScreenShake::sourceHeavy, "sourceHeavy"); }

}  // namespace sm
