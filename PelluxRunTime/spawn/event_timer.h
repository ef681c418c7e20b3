#pragma once
/// EventTimer: calls its editor-bound event `onTime` after `delay` seconds and then every `interval` seconds — how
/// content starts waves of spawns, shakes or throws without a script. Starts when the component starts (and again
/// when re-enabled); disabling stops it.
#include "PelluxRunTime/tween/tween_id.h"
#include "platform/core/component.h"

namespace sm {

class EventTimer : public Component {
  SM_COMPONENT(EventTimer, Component)
  static void Reflect(TypeBuilder<EventTimer>& t);

  float delay = 0;             // seconds before the first call
  float interval = 1;          // seconds between calls; 0 or less: one call only
  int times = -1;              // calls in all; -1: without end
  bool ignoreTimescale = false;// count real time
  Event onTime;                // what is called
  TweenID timerTween;          // the running countdown

  /// (Re)starts the countdown from now.
  void Restart();
  /// Stops calling.
  void Stop() { timerTween.Cancel(); }

  void Start() override { Restart(); }
  void OnEnable() override;
  void OnDisable() override { Stop(); }

 private:
  bool started_ = false;
};

}  // namespace sm
