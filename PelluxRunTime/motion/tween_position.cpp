/*
 * Runs one relative move at a time, with moveTween as the handle through which a later Play, Reset
 * or Cancel reaches it.
 */
#include "PelluxRunTime/motion/tween_position.h"

#include "PelluxRunTime/tween/tween_ext.h"
#include "platform/core/object.h"

namespace sm {

void TweenPosition::Reflect(TypeBuilder<TweenPosition>& t) {
  t.Field<&TweenPosition::offset>("offset");
  t.Field<&TweenPosition::time>("time");
  t.Field<&TweenPosition::local>("local");
  t.Field<&TweenPosition::tweenType>("tweenType");
  t.Field<&TweenPosition::loop>("loop");
  t.Field<&TweenPosition::loopPingPong>("loopPingPong");
  t.Method<&TweenPosition::Play>("Play");
  t.Method<&TweenPosition::Reset>("Reset");
  t.Method<&TweenPosition::Cancel>("Cancel");
  t.Method<&TweenPosition::CancelLoop>("CancelLoop");
}

void TweenPosition::Play() {
  if (!gameObject()->isLive()) return;
  // Must come before the new tween is made, so that the offset adds to the finished position: with
  // offset y 1, a second Play halfway through ends at 2, not 1.5.
  moveTween.SkipToEnd();
  TweenDescr d = local ? TweenExt::TweenLocalPosBy(transform(), offset, time)
                       : TweenExt::TweenPosBy(transform(), offset, time);
  TweenExt::setTweenId(d, moveTween);
  d.SetEase(tweenType).SetDuration(time);
  // With `loop` off, loopPingPong is ignored.
  if (loop) d.SetLoopPingPong(loopPingPong);
}

void TweenPosition::Reset() { moveTween.SkipToEnd(); }

void TweenPosition::Cancel() { moveTween.Cancel(); }

void TweenPosition::CancelLoop() { moveTween.tween().SetLoopPingPong(1); }

}  // namespace sm
