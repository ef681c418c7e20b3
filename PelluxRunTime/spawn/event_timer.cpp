#include "PelluxRunTime/spawn/event_timer.h"

#include "PelluxRunTime/tween/tween_ext.h"

namespace sm {

void EventTimer::Reflect(TypeBuilder<EventTimer>& t) {
  t.Field<&EventTimer::delay>("delay");
  t.Field<&EventTimer::interval>("interval");
  t.Field<&EventTimer::times>("times");
  t.Field<&EventTimer::ignoreTimescale>("ignoreTimescale");
  t.Field<&EventTimer::onTime>("onTime");
  t.Method<&EventTimer::Restart>("Restart");
  t.Method<&EventTimer::Stop>("Stop");
}

void EventTimer::OnEnable() {
  // The first enable comes before Start; only a later one restarts.
  if (started_) Restart();
}

void EventTimer::Restart() {
  started_ = true;
  Stop();
  if (times == 0) return;
  auto fire = [this] { onTime.Invoke(); };
  if (times == 1 || !(interval > 0)) {
    TweenExt::setTweenId(TweenExt::After(this, delay, fire).SetUseUnscaledTime(ignoreTimescale), timerTween);
    return;
  }
  // One repeating call keeps the beat exact: the first call is its start (after `delay`), the others end each
  // `interval` pass. A call started from inside a callback would lag a frame every time.
  TweenDescr d = TweenExt::After(this, interval, fire);
  TweenExt::setTweenId(d, timerTween);
  d.SetDelay(delay).SetOnStart(fire).SetRepeat(times > 0 ? times - 1 : -1).SetUseUnscaledTime(ignoreTimescale);
}

}  // namespace sm
