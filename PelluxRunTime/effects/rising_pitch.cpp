/*
 * Hands out a pitch for each sound and then steps it up, while a delayed call drops it back to the
 * base after a quiet spell.
 */
#include "PelluxRunTime/effects/rising_pitch.h"

#include "PelluxRunTime/motion/game_util.h"
#include "PelluxRunTime/tween/tween_ext.h"

namespace sm {

void RisingPitch::Reflect(TypeBuilder<RisingPitch>& t) {
  t.Field<&RisingPitch::pitchRange>("pitchRange");
  t.Field<&RisingPitch::increasement>("increasement");
  t.Field<&RisingPitch::resetDelay>("resetDelay");
  t.Field<&RisingPitch::pitch>("pitch");
  t.Method<&RisingPitch::IncreasePitch>("IncreasePitch");
  t.Method<&RisingPitch::ResetPitch>("ResetPitch");
  t.Method<&RisingPitch::ResetCoolDown>("ResetCoolDown");
}

void RisingPitch::Start() {
  if (primed_) return;
  pitch = pitchRange.x;
  primed_ = true;
}

float RisingPitch::NewPitch() {
  // A sound before the first frame starts at the base too; Start must not then undo the step it took.
  if (!primed_) Start();
  // Taken before the step, so with the defaults successive sounds get 1, 1.1, 1.2 and so on up to
  // 2.
  float now = pitch;
  ResetCoolDown();
  IncreasePitch();
  return now;
}

void RisingPitch::IncreasePitch() { pitch = GameUtil::Clamp(pitchRange, pitch + increasement); }

void RisingPitch::ResetPitch() { pitch = pitchRange.x; }

void RisingPitch::ResetCoolDown() {
  // Counts unscaled time, so the pitch recovers even while the game is paused.
  TweenExt::setTweenId(TweenExt::After(this, resetDelay, [this] { ResetPitch(); }).SetUseUnscaledTime(true),
                       pitchRecoverTween);
}

}  // namespace sm
