/*
 * Slides the target over the ground from the stick's deflection. Start looks up the stick and the
 * camera once; Update rebuilds the ground axes from the camera's current forward and does nothing
 * while the target, stick or camera is missing.
 */
#include "game/play/joystick_input.h"

#include "platform/core/object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/services/virtual_joystick.h"

namespace sm {

void JoystickInput::Reflect(TypeBuilder<JoystickInput>& t) {
  t.Field<&JoystickInput::target>("target");
  t.Field<&JoystickInput::moveSpeed>("moveSpeed");
}

void JoystickInput::Start() {
  joystick = gameObject()->GetComponent<VirtualJoystick>();
  Camera* cam = Camera::Main(world());
  mainCameraTF = cam ? cam->transform() : nullptr;
  if (const Transform* t = target.get()) targetPos = t->position();
}

void JoystickInput::Update() {
  Transform* t = target.get();
  const VirtualJoystick* stick = joystick.get();
  const Transform* cam = mainCameraTF.get();
  if (!t || !stick || !cam) return;
  const Vec3 camForward = cam->forward();
  // With UP as (0, 1, 0), a camera forward of (0, -0.6, 0.8) loses its height and becomes (0, 0,
  // 1); side then comes out as (1, 0, 0).
  const Vec3 forward = math::SafeNormalize(camForward - math::UP * glm::dot(camForward, math::UP));
  // Zero when the camera looks along the horizon: then only forward and back moves work.
  const Vec3 side = math::SafeNormalize(glm::cross(forward, camForward));
  const Vec3 move = forward * stick->vertical() + side * stick->horizontal();
  t->SetPosition(t->position() + move * moveSpeed * Time::deltaTime());
}

}  // namespace sm
