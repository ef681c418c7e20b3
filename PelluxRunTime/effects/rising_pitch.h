#pragma once
/// RisingPitch: a pitch counter for sounds in quick succession — each sound gets a step higher (up to the top of
/// `pitchRange`), and after `resetDelay` seconds without a sound (real time) the next one starts again at the base.
#include "PelluxRunTime/tween/tween_id.h"
#include "platform/core/component.h"

namespace sm {

class RisingPitch : public Component {
  SM_COMPONENT(RisingPitch, Component)
  static void Reflect(TypeBuilder<RisingPitch>& t);

  Vec2 pitchRange{1, 2};    // (base pitch, highest pitch)
  float increasement = 0.1f;// pitch step per sound
  float resetDelay = 1;     // seconds without a sound before the pitch returns to the base (ignores time scale)
  float pitch = 1;          // the pitch the next sound gets
  TweenID pitchRecoverTween;// the pending return to the base

  /// The pitch for a sound played now; steps the counter up and restarts the quiet-time countdown.
  float NewPitch();
  /// NewPitch().
  float newPitch() { return NewPitch(); }
  /// pitch := pitch + increasement, kept inside pitchRange.
  void IncreasePitch();
  /// pitch := the base.
  void ResetPitch();
  /// Restarts the pending return to the base.
  void ResetCoolDown();

  /// pitch := the base, unless a sound already took a pitch before the first frame.
  void Start() override;

 private:
  bool primed_ = false;  // the base was applied (at Start or at the first sound, whichever came first)
};

}  // namespace sm
