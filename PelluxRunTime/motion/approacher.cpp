#include "PelluxRunTime/motion/approacher.h"

#include "PelluxRunTime/tween/tween_ext.h"
#include "platform/core/object.h"

namespace sm {

void Approacher::Reflect(TypeBuilder<Approacher>& t) {
  t.Field<&Approacher::target>("target");
  t.Field<&Approacher::smoothTime>("smoothTime");
  t.Field<&Approacher::stopTreshold>("stopTreshold");
  t.Field<&Approacher::startRatio>("startRatio");
  t.Field<&Approacher::startDelay>("startDelay");
  t.Method<&Approacher::CancelTween>("CancelTween");
}

Approacher& Approacher::MoveTo(Transform* _target, float _smoothTime, float _stopTreshold) {
  target = _target;
  smoothTime = _smoothTime;
  stopTreshold = _stopTreshold;
  Restart();
  return *this;
}

Approacher& Approacher::SetStartRatio(float _ratio) {
  startRatio = _ratio;
  Restart();
  return *this;
}

Approacher& Approacher::SetDelay(float _delay) {
  startDelay = _delay;
  Restart();
  return *this;
}

Approacher& Approacher::SetOnComplete(ActionFn _callBack) {
  callback = std::move(_callBack);
  return *this;
}

void Approacher::CancelTween() { followTween.Cancel(); }

void Approacher::Restart() {
  followTween.Cancel();
  Transform* to = target.get();
  // Nothing to approach: a follow toward no target would never arrive, and its callback must not run either.
  if (!to) return;
  Transform* tf = transform();
  Vec3 from = tf->position();
  tf->SetPosition(from + (to->position() - from) * math::Clamp01(startRatio));
  TweenDescr d = TweenExt::FollowDamp(tf, to, TweenProp::position, smoothTime, -1);
  TweenExt::setTweenId(d, followTween);
  d.SetOnUpdate([this](float) { CheckArrival(); }).SetDelay(startDelay);
}

void Approacher::CheckArrival() {
  const Transform* to = target.get();
  if (!to || glm::distance(transform()->position(), to->position()) > stopTreshold) return;
  followTween.Cancel();
  // Copied first: the callback may destroy this object or hand the approacher a new callback.
  ActionFn cb = callback;
  if (cb) cb();
}

}  // namespace sm
