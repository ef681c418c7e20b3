#pragma once
/// The on-screen drawing of a virtual joystick: a translucent base disc and a knob (the joystick's logic
/// lives in the services layer and writes the positions here).
#include "platform/render/ui/graphic.h"

namespace sm {

class JoystickGraphic final : public Graphic {
  SM_COMPONENT(JoystickGraphic, Graphic)
  static void Reflect(TypeBuilder<JoystickGraphic>& t);
  JoystickGraphic() : Graphic(GraphicKind::Joystick) { raycastTarget = false; }

  bool visible = false;     // drawn only while true (usually while the pointer is held)
  Vec2 basePosition{0, 0};  // screen pixels, from the bottom-left
  Vec2 knobPosition{0, 0};  // screen pixels
  float baseRadius = 130;   // canvas units
  float knobRadius = 60;    // canvas units
  Color baseColor{1, 1, 1, 0.35f};
  Color knobColor{1, 1, 1, 0.9f};
  float ringWidth = 6;  // canvas units of the base's rim
};

}  // namespace sm
