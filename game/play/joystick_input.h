#pragma once
/// JoystickInput: moves a target over the ground with the on-screen virtual joystick on the same object, relative to
/// the main camera's view: up on the stick is the camera's forward flattened onto the ground, right is the camera's
/// right-hand side while it looks downward.
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace sm {

class VirtualJoystick;

class JoystickInput : public Component {
  SM_COMPONENT(JoystickInput, Component)
  static void Reflect(TypeBuilder<JoystickInput>& t);

  Ref<Transform> target;            // the object moved
  float moveSpeed = 1;              // units/s at full deflection
  Ref<VirtualJoystick> joystick;    // the joystick on this object, found when it starts
  Ref<Transform> mainCameraTF;      // the main camera's transform, found when it starts
  Vec3 targetPos{0};                // the target's world position when the component started

  void Start() override;
  void Update() override;
};

}  // namespace sm
