#pragma once
/// LookForward: turns the object smoothly to face the way it moves, read from the object's LastPos sampler (found or
/// added at creation). Standing still keeps the last heading.
#include <limits>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace sm {

class LastPos;

class LookForward : public Component {
  SM_COMPONENT(LookForward, Component)
  static void Reflect(TypeBuilder<LookForward>& t);

  Ref<LastPos> lastPos;                                     // the motion sampler of this object
  float smoothTime = 0.04f;                                 // seconds
  float maxSpeed = std::numeric_limits<float>::infinity();  // speed limit
  Vec3 angleOffset{0};                                      // degrees, applied after the heading
  Vec4 angularVel{0};                                       // carried rate of change

  void Awake() override;
  void Update() override;
};

}  // namespace sm
