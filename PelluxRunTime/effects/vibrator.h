#pragma once
/// Vibrator: a short positional shake of its object along chosen local axes, each axis swinging `shakeAmount` out
/// to one side and the other `repeatTimes` times, the axes' starts staggered across one swing. A new shake first
/// snaps the running one back to rest. The completion writes one debug line ("CompleteCallback") one swing after
/// the last axis ends; with no axis chosen nothing shakes and the line still comes at that time.
#include "PelluxRunTime/tween/tween_id.h"
#include "platform/core/component.h"

namespace sm {

class Vibrator : public Component {
  SM_COMPONENT(Vibrator, Component)
  static void Reflect(TypeBuilder<Vibrator>& t);

  float shakeAmount = 0.2f;    // swing of each axis, local units
  float shakeInterval = 0.06f; // seconds of one swing cycle
  int repeatTimes = 4;         // cycles per shake
  bool ignoreTimescale = true; // run on real time
  bool _x = false, _y = false, _z = false;  // which local axes shake
  TweenID shakeTweenX, shakeTweenY, shakeTweenZ;
  TweenID callbackTween;       // the pending completion call
  int idx = 0;                 // staggered starts handed out so far
  int axisCount = 0;           // chosen axes

  /// Snaps a running shake to rest, then shakes along the chosen axes.
  void Shake();
  /// The axes jump to rest and stop; the completion call is dropped.
  void Cancel();

  void ShakeX();
  void ShakeY();
  void ShakeZ();
  void UpdateCallback();
  void CompleteCallback();
  /// idx := 0 and axisCount recounted.
  void UpdateAxisAndIndex();
  /// The next axis's start delay, shakeInterval × idx / axisCount (0 with no axis); then idx moves on.
  float newDelay();

 private:
  void ShakeAxis(int axis, TweenID& id);
};

}  // namespace sm
