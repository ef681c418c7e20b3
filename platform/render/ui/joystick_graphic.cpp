/*
 * Names the joystick's own reflected fields; colour and raycastTarget come from Graphic::Reflect,
 * and raycastTarget starts false here, so by default the joystick does not catch the pointer.
 */
#include "platform/render/ui/joystick_graphic.h"

namespace sm {

void JoystickGraphic::Reflect(TypeBuilder<JoystickGraphic>& t) {
  t.Field<&JoystickGraphic::visible>("visible");
  t.Field<&JoystickGraphic::basePosition>("basePosition");
  t.Field<&JoystickGraphic::knobPosition>("knobPosition");
  t.Field<&JoystickGraphic::baseRadius>("baseRadius");
  t.Field<&JoystickGraphic::knobRadius>("knobRadius");
  t.Field<&JoystickGraphic::baseColor>("baseColor");
  t.Field<&JoystickGraphic::knobColor>("knobColor");
  t.Field<&JoystickGraphic::ringWidth>("ringWidth");
}

}  // namespace sm
