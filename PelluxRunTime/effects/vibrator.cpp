/*
 * Shakes the object with one repeating local-position tween for each chosen axis, plus a delayed
 * call that marks the end. The axes share idx and axisCount: each start takes the next stagger
 * from newDelay(), and UpdateCallback() reads the final idx. Shake() must therefore cancel, reset,
 * start the axes and schedule the call in that order.
 */
#include "PelluxRunTime/effects/vibrator.h"

#include "PelluxRunTime/tween/tween_ext.h"
#include "platform/core/log.h"

namespace sm {

void Vibrator::Reflect(TypeBuilder<Vibrator>& t) {
  t.Field<&Vibrator::shakeAmount>("shakeAmount");
  t.Field<&Vibrator::shakeInterval>("shakeInterval");
  t.Field<&Vibrator::repeatTimes>("repeatTimes");
  t.Field<&Vibrator::ignoreTimescale>("ignoreTimescale");
  t.Field<&Vibrator::_x>("_x");
  t.Field<&Vibrator::_y>("_y");
  t.Field<&Vibrator::_z>("_z");
  t.Method<&Vibrator::Shake>("Shake");
  t.Method<&Vibrator::Cancel>("Cancel");
}

void Vibrator::UpdateAxisAndIndex() {
  idx = 0;
  axisCount = int(_x) + int(_y) + int(_z);
}

// Three axes at the default 0.06 s start at 0, 0.02 and 0.04 s. Call it once per axis, as each
// call moves idx on.
float Vibrator::newDelay() {
  // No axis: no stagger (0 / 0 has no value to give).
  float d = axisCount > 0 ? shakeInterval * float(idx) / float(axisCount) : 0.0f;
  ++idx;
  return d;
}

void Vibrator::Shake() {
  Cancel();
  UpdateAxisAndIndex();
  if (_x) ShakeX();
  if (_y) ShakeY();
  if (_z) ShakeZ();
  UpdateCallback();
}

void Vibrator::Cancel() {
  // Skipped to their end rather than cancelled, which would leave the object displaced mid-swing
  // and the next shake starting from there.
  shakeTweenX.SkipToEnd();
  shakeTweenY.SkipToEnd();
  shakeTweenZ.SkipToEnd();
  callbackTween.Cancel();
}

void Vibrator::ShakeX() { ShakeAxis(0, shakeTweenX); }
void Vibrator::ShakeY() { ShakeAxis(1, shakeTweenY); }
void Vibrator::ShakeZ() { ShakeAxis(2, shakeTweenZ); }

void Vibrator::ShakeAxis(int axis, TweenID& id) {
  Transform* tf = transform();
  TweenDescr d = axis == 0   ? TweenExt::TweenLocalPosByX(tf, shakeAmount, shakeInterval)
                 : axis == 1 ? TweenExt::TweenLocalPosByY(tf, shakeAmount, shakeInterval)
                             : TweenExt::TweenLocalPosByZ(tf, shakeAmount, shakeInterval);
  TweenExt::setTweenId(d, id);
  d.SetUseUnscaledTime(ignoreTimescale).SetRepeat(repeatTimes).SetEase(EaseType::Shake).SetDelay(newDelay());
}

void Vibrator::UpdateCallback() {
  // With idx now equal to axisCount the stagger term is one whole swing; with no axis the line keeps that timing.
  float stagger = axisCount > 0 ? shakeInterval * float(idx) / float(axisCount) : shakeInterval;
  // Defaults: 0.06 × 4 + 0.06 = 0.30 s after Shake(), whatever the number of axes.
  float delay = shakeInterval * float(repeatTimes) + stagger;
  TweenExt::setTweenId(
      TweenExt::After(this, delay, [this] { CompleteCallback(); }).SetUseUnscaledTime(ignoreTimescale),
      callbackTween);
}

void Vibrator::CompleteCallback() { LogDebug("effects", "CompleteCallback"); }

}  // namespace sm
