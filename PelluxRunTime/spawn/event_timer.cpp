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
  fired_ = 0;
  if (times == 0) {
    Stop();
    return;
  }
  // The first call after `delay`, the rest on a repeating call every `interval`.
  TweenExt::setTweenId(TweenExt::After(this, delay, [this] { Fire(); }).SetUseUnscaledTime(ignoreTimescale),
                       timerTween);
}

void EventTimer::Fire() {
  ++fired_;
  onTime.Invoke();
  if (times > 0 && fired_ >= times) return;
  if (!(interval > 0)) return;
  TweenExt::setTweenId(TweenExt::After(this, interval, [this] { Fire(); }).SetUseUnscaledTime(ignoreTimescale),
                       timerTween);
}

}  // namespace sm
