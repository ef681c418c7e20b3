#pragma once
/// GameInput::Direction: a stick direction from the on-screen virtual joystick when one is present and deflected,
/// else from the axes "Vertical" and "Horizontal". Note the pairing: x() is the vertical input, y() the horizontal.
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/services/virtual_joystick.h"

namespace sm::GameInput {

class Direction : public Component {
  SM_COMPONENT(GameInput::Direction, Component)
  static void Reflect(TypeBuilder<Direction>& t);

  Ref<VirtualJoystick> joystick;  // set in content, or found on the same object when enabled

  /// The vertical stick value, −1..1: the joystick's when it is available and deflected, else the "Vertical" axis.
  [[nodiscard]] static float x();
  /// The horizontal stick value: the joystick's, else the "Horizontal" axis.
  [[nodiscard]] static float y();

  static constexpr const char* HorizontalStr = "Horizontal";
  static constexpr const char* VerticalStr = "Vertical";

  static inline Ref<Direction> instance;        // the scene-unique instance (the newest wins)
  static inline bool hasVirtualJoystick = false;  // a joystick is known and the instance is enabled
  static inline float _vertical = 0;              // the latest value returned by x()
  static inline float _horizontal = 0;            // the latest value returned by y()

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace sm::GameInput
