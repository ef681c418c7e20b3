#pragma once
/// TimeScale: the game's control of the engine's global time scale, with two independent pause flags — a
/// main-loop pause held until Recover(), and a short frame pause (hit-stop) that ends by itself after a
/// number of physics steps of real time. The time scale is 0 while either flag is set and exactly 1 once both
/// are clear.
///
///   TimeScale::FramePause(3);  // freeze on impact for three physics steps
///
/// Process-wide state for the whole run (scene loads do not reset it). A time scale set by Tween() is
/// overwritten by the next flag change; while either flag is set a running Tween() leaves the scale at 0, and
/// drives it again once both are clear. Main thread only; the frame-pause recovery runs inside the tween engine's
/// update.
#include "PelluxRunTime/tween/tween_id.h"
#include "platform/tween/tween_descr.h"

namespace sm {

class TimeScale {
 public:
  TimeScale() = delete;

  static inline bool framePause = false;     ///< a frame pause is in force
  static inline bool mainLoopPause = false;  ///< a main-loop pause is in force
  static inline TweenID framePauseId;        ///< the pending recovery of the frame pause

  /// Sets the main-loop pause (time scale 0).
  static void Pause();
  /// Clears the main-loop pause (time scale 1 unless a frame pause holds).
  static void Recover();
  /// Freezes time now and recovers after `frame` physics steps of real time; a later call restarts the count.
  static void FramePause(int frame);
  /// Schedules the frame-pause recovery `frame` physics steps of real time from now (replacing a pending
  /// one).
  static void DelayRecoverFrame(int frame);
  /// Clears the frame pause.
  static void FramePauseRecover();
  /// Applies the flags: time scale 0 while either is set, else 1.
  static void CalculateTime();
  /// Clears both flags (time scale 1); a pending frame recovery is left to run and only clears the flag
  /// again.
  static void ResetTimeScale();
  /// Tweens the time scale from its current value to `to` over 1 second (no ease, delay or clock of its own);
  /// the pause flags win over it.
  static TweenDescr Tween(float to);
  /// Tweens the time scale from `from` to `to` over 1 second.
  static TweenDescr Tween(float from, float to);
};

}  // namespace sm
