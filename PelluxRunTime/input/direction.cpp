#include "PelluxRunTime/input/direction.h"

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

namespace sm::GameInput {
namespace {

// The joystick of the registered instance while the flag says it is usable; nullptr otherwise.
VirtualJoystick* ActiveJoystick() {
  if (!Direction::hasVirtualJoystick) return nullptr;
  Direction* d = Direction::instance.get();
  return d ? d->joystick.get() : nullptr;
}

}  // namespace

void Direction::Reflect(TypeBuilder<Direction>& t) { t.Field<&Direction::joystick>("joystick"); }

float Direction::x() {
  if (VirtualJoystick* j = ActiveJoystick()) {
    _vertical = j->vertical();
    if (_vertical != 0) return _vertical;
  }
  _vertical = Input::GetAxis(VerticalStr);
  return _vertical;
}

float Direction::y() {
  if (VirtualJoystick* j = ActiveJoystick()) {
    _horizontal = j->horizontal();
    if (_horizontal != 0) return _horizontal;
  }
  _horizontal = Input::GetAxis(HorizontalStr);
  return _horizontal;
}

void Direction::Awake() {
  if (Direction* old = instance.get(); old && old != this) world().Destroy(old);
  instance = this;
}

void Direction::OnEnable() {
  if (!joystick) joystick = gameObject()->GetComponent<VirtualJoystick>();
  if (joystick) hasVirtualJoystick = true;
}

void Direction::OnDisable() {
  // An older instance replaced by a newer one is disabled on its way out; it must not clear the newer one's flag.
  Direction* current = instance.get();
  if (!current || current == this) hasVirtualJoystick = false;
}

}  // namespace sm::GameInput
