/*
 * Ties a brain's enabled state to its registration with the rig system, and holds the validated
 * default lens until the rig's update writes one.
 */
#include "platform/rig/camera_brain.h"

#include "platform/core/world.h"
#include "platform/rig/rig_system.h"

namespace sm {

void CameraBrain::Reflect(TypeBuilder<CameraBrain>& t) {
  t.Field<&CameraBrain::ignoreTimeScale>("ignoreTimeScale");
  t.Field<&CameraBrain::defaultLens>("defaultLens");
}

void CameraBrain::Awake() {
  defaultLens.Validate();
  lens_ = defaultLens;
}

void CameraBrain::OnEnable() { world().GetSystem<CameraRigSystem>().Register(this); }

void CameraBrain::OnDisable() {
  if (auto* rig = world().FindSystem<CameraRigSystem>()) rig->Unregister(this);
}

}  // namespace sm
