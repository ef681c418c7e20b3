#include "PelluxRunTime/input/cool_down.h"

#include "PelluxRunTime/tween/tween_ext.h"

namespace sm {

void CoolDown::Reflect(TypeBuilder<CoolDown>& t) {
  t.Field<&CoolDown::duration>("duration");
  t.Field<&CoolDown::unscaleTime>("unscaleTime");
  t.Method<&CoolDown::ResetCD>("ResetCD");
  t.Method<&CoolDown::Cancel>("Cancel");
}

void CoolDown::ResetCD() {
  inCD = true;
  Ref<CoolDown> self = this;
  TweenDescr end = TweenExt::After(this, duration, [self] {
    if (CoolDown* c = self.get()) c->Cancel();
  });
  if (unscaleTime) end.SetUseUnscaledTime(true);
  TweenExt::setTweenId(end, cdTween);  // a pending end is cancelled: the clock restarts at the full duration
}

void CoolDown::Cancel() {
  cdTween.Cancel();
  inCD = false;
}

}  // namespace sm
