/*
 * Turns pointer input into a stick deflection, handling the input at most once per frame. Update,
 * isHeld and the deflection getters all pass through Refresh, which feeds press, drag and release
 * to logic_ and then updates the graphic; value() derives the output from the stored origin and
 * pointer.
 */
#include "platform/services/virtual_joystick.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"

namespace sm {

// Rescales the length and keeps the direction: with a dead zone of 0.2, a drag of 0.6 radius gives
// (0.6 - 0.2) / 0.8 = 0.5, and a drag past the radius gives 1.
Vec2 JoystickLogic::value() const {
  if (!held_ || !(radius > 0)) return Vec2(0);
  Vec2 d = (pointer_ - origin_) / radius;
  float m = glm::length(d);
  if (m < 1e-6f) return Vec2(0);
  float dz = std::clamp(deadZone, 0.0f, 0.99f);
  float scaled = std::clamp((std::min(m, 1.0f) - dz) / (1 - dz), 0.0f, 1.0f);
  return d * (scaled / m);
}

void VirtualJoystick::Reflect(TypeBuilder<VirtualJoystick>& t) {
  t.Field<&VirtualJoystick::radius>("radius");
  t.Field<&VirtualJoystick::deadZone>("deadZone");
  t.Field<&VirtualJoystick::mode>("mode");
  t.Field<&VirtualJoystick::center>("center");
  t.Field<&VirtualJoystick::graphic>("graphic");
}

void VirtualJoystick::Awake() {
  if (!(radius > 0)) radius = 120;
  deadZone = std::isfinite(deadZone) ? std::clamp(deadZone, 0.0f, 0.99f) : 0.0f;
}

void VirtualJoystick::Refresh() const {
  int64_t frame = world().clock().frameCount;
  if (frame == refreshedFrame_) return;
  refreshedFrame_ = frame;
  // Copied every refresh, so changes to the fields take effect while running.
  logic_.radius = radius;
  logic_.deadZone = deadZone;
  InputSystem* in = &world().GetSystem<InputSystem>();
  if (!isActiveAndEnabled()) {
    logic_.Release();
    UpdateGraphic();
    return;
  }
  Vec2 p = in->mousePosition();
  if (in->GetMouseButtonDown(0)) {
    bool inside = false;
    if (mode == JoystickMode::Fixed) {
      inside = glm::length(p - center) <= radius;
      if (inside) logic_.Press(center);
    } else {
      inside = area.width <= 0 || area.height <= 0 ||
               (p.x >= area.x && p.x <= area.x + area.width && p.y >= area.y && p.y <= area.y + area.height);
      if (inside) logic_.Press(p);
    }
  }
  // Runs in the press frame too, so a fixed stick deflects at once by the pointer's offset from
  // center.
  if (logic_.held()) {
    if (in->GetMouseButton(0))
      logic_.Drag(p);
    else
      logic_.Release();
  }
  UpdateGraphic();
}

void VirtualJoystick::UpdateGraphic() const {
  JoystickGraphic* g = graphic.get();
  if (!g) return;
  g->visible = logic_.held();
  g->basePosition = logic_.origin();
  g->knobPosition = logic_.origin() + logic_.value() * radius;
}

Vec2 VirtualJoystick::Current() const {
  Refresh();
  return logic_.value();
}

bool VirtualJoystick::isHeld() const {
  Refresh();
  return logic_.held();
}

}  // namespace sm
