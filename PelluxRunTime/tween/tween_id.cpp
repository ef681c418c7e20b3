/*
 * Looks up the current engine on every call and hands it the held id, so without an engine the
 * queries report nothing running and the actions do nothing.
 */
#include "PelluxRunTime/tween/tween_id.h"

#include "platform/tween/tween_engine.h"

namespace sm {

bool TweenID::isTweening() const {
  TweenEngine* e = TweenEngine::Current();
  return e && e->IsActive(unwrapValue());
}

TweenDescr TweenID::tween() const {
  TweenEngine* e = TweenEngine::Current();
  return e ? e->Descr(unwrapValue()) : TweenDescr();
}

void TweenID::Cancel() const {
  if (TweenEngine* e = TweenEngine::Current()) e->Cancel(unwrapValue());
}

TweenDescr TweenID::UpdateRatio(float ratioPassed) const {
  TweenDescr d = tween();
  if (!d.IsActive()) return d;
  // A ratio of 0.25 on a 2-second tween sets 0.5 seconds elapsed.
  return d.SetElapsed(d.duration() * ratioPassed).UpdateNow();
}

void TweenID::SkipToEnd() const {
  if (TweenEngine* e = TweenEngine::Current()) e->SkipToEnd(unwrapValue());
}

}  // namespace sm
