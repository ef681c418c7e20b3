#pragma once
/// ThrowMotion: throws its object from where it stands along a ballistic arc to the point `offset` away. The arc
/// rises `height` above the start in `timeToHeight` seconds and comes down exactly at the landing point's height;
/// x and z move with the eased progress, y with the eased flight time.
///
/// The arc needs a positive `timeToHeight` and a top no lower than the landing point (`height` ≥ `offset.y`, and a
/// rising throw, `height` > 0): otherwise there is no real fall time, so Play refuses with one warning and leaves
/// the object where it is.
#include "PelluxRunTime/tween/tween_id.h"
#include "platform/core/component.h"
#include "platform/tween/ease.h"

namespace sm {

class ThrowMotion : public Component {
  SM_COMPONENT(ThrowMotion, Component)
  static void Reflect(TypeBuilder<ThrowMotion>& t);

  /// The numbers of one throw; `valid` is false when the settings have no real arc.
  struct Arc {
    bool valid = false;
    float launchSpeed = 0;   // v0, units per second upward
    float acceleration = 0;  // a, units per second² (negative)
    float fallTime = 0;      // seconds from the top to the landing height
    float duration = 0;      // seconds of the whole flight
  };

  Vec3 offset{0};                      // landing point relative to the start (world units)
  EaseType tweenType = EaseType::Linear;
  float timeToHeight = 0.3f;           // seconds from the throw to the top
  float height = 3;                    // world units of the top above the start
  TweenID mainTween;                   // the running flight

  /// The arc the current settings give.
  [[nodiscard]] Arc ComputeArc() const;
  /// Throws from the current world position (a flight in progress is cancelled where it is). Refused, with a
  /// warning, when the settings have no real arc.
  void Play();
  /// Stops the flight; the object stays where it is.
  void Cancel();
};

}  // namespace sm
