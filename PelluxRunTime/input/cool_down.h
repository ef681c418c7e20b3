#pragma once
/// CoolDown: a flag that stays up for `duration` seconds after ResetCD() (real seconds unless `unscaleTime` is off,
/// in which case slow motion stretches it and a zero time scale holds it). ResetCD() while cooling restarts the
/// full duration.
#include "PelluxRunTime/tween/tween_id.h"
#include "platform/core/component.h"

namespace sm {

class CoolDown : public Component {
  SM_COMPONENT(CoolDown, Component)
  static void Reflect(TypeBuilder<CoolDown>& t);

  float duration = 1;       // seconds of the cool-down
  bool inCD = false;        // true while cooling down; read by the consumer
  bool unscaleTime = true;  // run on real time, ignoring the time scale
  TweenID cdTween;          // the pending delayed call that ends the cool-down

  /// Starts or restarts the cool-down.
  void ResetCD();
  /// Ends the cool-down now; safe to call at any time.
  void Cancel();
};

}  // namespace sm
