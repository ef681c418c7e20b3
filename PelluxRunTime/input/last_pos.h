#pragma once
/// LastPos: samples its object's world position and keeps the displacement since the last sample point. A new
/// sample point is taken only once the displacement passes `treashold`, so slow motion accumulates over frames while
/// fast motion reads as the last frame's step (direction / frame time estimates the velocity).
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sm {

class LastPos : public Component {
  SM_COMPONENT(LastPos, Component)
  static void Reflect(TypeBuilder<LastPos>& t);

  float treashold = 0.01f;      // world units: displacement beyond which a new sample point is taken
  Vec3 pos{0};                  // the sample point (world space)
  Vec3 direction{0};            // world position − pos, as of the latest update
  Vec3 nonZeroDirection{0};     // the latest direction that was not near zero; not normalised

  /// The squared length of `direction` is greater than 1e-15.
  [[nodiscard]] bool isMoving() const;
  /// The length of `direction` (world units).
  [[nodiscard]] float delta() const;
  /// Recomputes `direction` and `nonZeroDirection` now, without moving the sample point.
  void UpdateCurrentData();
  /// Makes the current position the sample point and zeroes `direction`; `nonZeroDirection` keeps its value.
  void Reset();

  void Start() override;
  void Update() override;
};

}  // namespace sm
