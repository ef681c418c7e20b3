#pragma once
/// One raw input event, as a driver, a script or a bot feeds it to the input model.
#include <string>

#include "platform/core/math.h"
#include "platform/input/key_code.h"

namespace sm {

enum class InputEventType : uint8_t {
  KeyDown, KeyUp,               // key
  PointerDown, PointerMove, PointerUp,  // position (pixels, origin bottom-left); the primary pointer
  TouchDown, TouchMove, TouchUp,        // touchId + position
  GamepadAxis,                          // axis + value (-1..1)
  ButtonDown, ButtonUp,                 // a virtual button by name, as if one of its keys were pressed
  AxisSet,                              // a named axis forced to value (0 releases the override)
};

struct InputEvent {
  InputEventType type = InputEventType::KeyDown;
  KeyCode key = KeyCode::None;
  Vec2 position{0};
  int touchId = 0;
  sm::GamepadAxis axis = sm::GamepadAxis::LeftX;
  float value = 0;
  std::string name;  // virtual button or axis
};

}  // namespace sm
