#pragma once
/// Approacher: carries its object to a target with a damped follow and reports arrival once, when it comes within
/// `stopTreshold`. Setters chain (`MoveTo(t, 0.2f, 0.25f).SetOnComplete(...)`); each restarting setter begins the
/// approach again with all current settings. Without a target a restart only cancels: no follow, no callback.
#include "PelluxRunTime/tween/tween_id.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/transform.h"
#include "platform/tween/tween_descr.h"

namespace sm {

class Approacher : public Component {
  SM_COMPONENT(Approacher, Component)
  static void Reflect(TypeBuilder<Approacher>& t);

  Ref<Transform> target;     // where to go
  float smoothTime = 1;      // seconds of the damped follow
  float stopTreshold = 0.25f;// world units: arrival distance
  float startRatio = 0;      // share of the distance jumped at once on each restart, clamped to 0..1
  float startDelay = 0;      // seconds before the follow starts moving
  ActionFn callback;         // called once on arrival (not serialised)
  TweenID followTween;       // the running follow

  /// Sets target, smoothing time and arrival distance, then restarts.
  Approacher& MoveTo(Transform* _target, float _smoothTime, float _stopTreshold);
  /// Sets startRatio, then restarts.
  Approacher& SetStartRatio(float _ratio);
  /// Sets startDelay, then restarts.
  Approacher& SetDelay(float _delay);
  /// Sets the arrival callback; does not restart.
  Approacher& SetOnComplete(ActionFn _callBack);
  /// Stops where it is; no callback.
  void CancelTween();

 private:
  void Restart();
  void CheckArrival();
};

}  // namespace sm
