#pragma once
/// FollowRotation: each frame the object's world rotation is smoothed toward the target's orientation followed by a
/// fixed angular offset (critically damped, so it settles without overshoot; the carried velocity persists).
#include <limits>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/transform.h"

namespace sm {

class FollowRotation : public Component {
  SM_COMPONENT(FollowRotation, Component)
  static void Reflect(TypeBuilder<FollowRotation>& t);

  Ref<Transform> target;                                    // whose orientation is followed; none: stays put
  float smoothTime = 0.2f;                                  // seconds
  float maxSpeed = std::numeric_limits<float>::infinity();  // speed limit of the smoothing
  Vec3 angleOffset{0};                                      // degrees, applied after the target's orientation
  Vec4 angularVel{0};                                       // the smoothing's carried rate of change

  void Update() override;
};

}  // namespace sm
