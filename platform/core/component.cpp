/*
 * Gates a component's requests on its own state and its object's before passing them to the world.
 * Enabling and starting routines take effect only on a live object active in the hierarchy.
 */
#include "platform/core/component.h"

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace sm {

Transform* Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroying_ && object_->live_ && object_->activeInHierarchy_ && !object_->destroying_;
}

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Off a live, active object only the flag changes, and no hook runs from here.
  if (!object_->live_ || !object_->activeInHierarchy_ || destroying_) return;
  if (on) {
    // Awake must precede OnEnable, hence this order.
    object_->world_->AwakeComponent(this);
    object_->world_->ActivateComponent(this);
  } else {
    object_->world_->DeactivateComponent(this);
  }
}

void Component::StartRoutine(Routine routine) {
  // The handle is now owned here: destroy it or pass it on.
  auto h = routine.Release();
  if (!h) return;
  if (!object_->live_ || !object_->activeInHierarchy_ || destroying_ || object_->destroying_) {
    // A routine cannot start on an inactive or dying object.
    h.destroy();
    return;
  }
  object_->world_->ScheduleRoutine(this, h);
}

void Component::StopAllRoutines() { object_->world_->StopRoutines(this); }

}  // namespace sm
