/*
 * Spins the object about `axis` by `amount`, finishing a running spin first so that the new one
 * starts from its end pose.
 */
#include "PelluxRunTime/motion/tween_rotation.h"

#include <cmath>

#include "PelluxRunTime/motion/game_util.h"
#include "PelluxRunTime/tween/tween_ext.h"
#include "platform/core/object.h"

namespace sm {

void TweenRotation::Reflect(TypeBuilder<TweenRotation>& t) {
  t.Field<&TweenRotation::axis>("axis");
  t.Field<&TweenRotation::amount>("amount");
  t.Field<&TweenRotation::time>("time");
  t.Field<&TweenRotation::easeType>("easeType");
  t.Field<&TweenRotation::loopType>("loopType");
  t.Field<&TweenRotation::loop>("loop");
  t.Method<&TweenRotation::Play>("Play");
}

void TweenRotation::Play() {
  if (!gameObject()->isLive()) return;
  float len = math::Magnitude(axis);
  // Overwrites the field, so only the direction counts: (0, 3, 4) becomes (0, 0.6, 0.8). A zero
  // axis stays as it is, avoiding a division by zero.
  if (len > 0 && std::isfinite(len)) axis /= len;
  spinTween.SkipToEnd();
  TweenDescr d = GameUtil::Spin(*transform(), axis, amount).SetDuration(time);
  TweenExt::setTweenId(d, spinTween);
  d.SetEase(easeType);
  if (loopType == LoopType::PingPong) d.SetLoopPingPong(loop);
  else if (loopType == LoopType::Repeat) d.SetRepeat(loop);
}

}  // namespace sm
