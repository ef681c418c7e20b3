/*
 * Moves a camera transform toward a pose worked out from a follow target and a look-at target.
 * Enabling the component registers it with the rig and arms a snap, which the next UpdateCamera
 * uses up; later updates are damped. The position stage runs first, so the aim is taken from the
 * position just reached, while the position stage still uses the rotation left by the previous
 * update.
 */
#include "platform/rig/virtual_camera.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/rig/damping.h"
#include "platform/rig/rig_system.h"

namespace sm {

// Non-finite values take a default and finite ones are clamped. NaN compares unequal to
// everything, so a replaced NaN is reported as a change too.
bool LensSettings::Validate() {
  LensSettings before = *this;
  auto fix = [](float v, float lo, float hi, float dflt) { return std::isfinite(v) ? std::clamp(v, lo, hi) : dflt; };
  fieldOfView = fix(fieldOfView, 1.0f, 179.0f, 60.0f);
  nearClipPlane = fix(nearClipPlane, 0.001f, 1e6f, 0.1f);
  // The near plane must be fixed before this line, as it sets the lower bound: near 10 with far 5
  // gives far 10.001.
  farClipPlane = fix(farClipPlane, nearClipPlane + 0.001f, 1e7f, 500.0f);
  orthographicSize = fix(orthographicSize, 0.001f, 1e6f, 5.0f);
  lensShift = {fix(lensShift.x, -10.0f, 10.0f, 0.0f), fix(lensShift.y, -10.0f, 10.0f, 0.0f)};
  return before.fieldOfView != fieldOfView || before.nearClipPlane != nearClipPlane ||
         before.farClipPlane != farClipPlane || before.orthographicSize != orthographicSize ||
         before.lensShift != lensShift;
}

void VirtualCamera::Reflect(TypeBuilder<VirtualCamera>& t) {
  t.Field<&VirtualCamera::follow>("follow");
  t.Field<&VirtualCamera::lookAt>("lookAt");
  t.Field<&VirtualCamera::priority>("priority");
  t.Field<&VirtualCamera::body>("body");
  t.Field<&VirtualCamera::framing>("framing");
  t.Field<&VirtualCamera::aim>("aim");
  t.Field<&VirtualCamera::lens>("lens");
  t.Method<&VirtualCamera::SetFieldOfView>("SetFieldOfView");
  t.Method<&VirtualCamera::SetCameraDistance>("SetCameraDistance");
  t.Method<&VirtualCamera::SnapNextUpdate>("SnapNextUpdate");
}

void VirtualCamera::Awake() {
  if (lens.Validate())
    LogWarning("rig", Str("VirtualCamera on '", gameObject()->name, "': lens values out of range were clamped"));
  // Written as a negated test so that NaN also becomes 0.
  if (!(framing.cameraDistance >= 0)) framing.cameraDistance = 0;
}

void VirtualCamera::SetFieldOfView(float degrees) {
  lens.fieldOfView = std::isfinite(degrees) ? std::clamp(degrees, 1.0f, 179.0f) : lens.fieldOfView;
}

void VirtualCamera::SetCameraDistance(float distance) {
  if (body != BodyMode::Framing) {
    LogWarning("rig", Str("VirtualCamera on '", gameObject()->name, "' has no framing stage; distance ignored"));
    return;
  }
  framing.cameraDistance = std::isfinite(distance) ? std::max(distance, 0.0f) : framing.cameraDistance;
}

void VirtualCamera::OnEnable() {
  snap_ = true;
  serial_ = world().GetSystem<CameraRigSystem>().Register(this);
}

void VirtualCamera::OnDisable() {
  if (auto* rig = world().FindSystem<CameraRigSystem>()) rig->Unregister(this);
}

bool VirtualCamera::isLive() const {
  auto* rig = world().FindSystem<CameraRigSystem>();
  return rig && rig->activeCamera() == this;
}

void VirtualCamera::UpdateCamera(float dt) {
  Transform* t = transform();
  Vec3 pos = t->position();
  Quat rot = t->rotation();
  // Cleared whether or not a stage has a target, so a snap lasts for one update only.
  const bool snap = std::exchange(snap_, false);

  if (body == BodyMode::Framing) {
    if (Transform* f = follow.get()) {
      Vec3 followPoint = f->position() + framing.followOffset;
      Vec3 desired = followPoint - (rot * math::FORWARD) * framing.cameraDistance;
      if (snap) {
        pos = desired;
      } else {
        // Damped in the camera's own axes, so "lag sideways" and "lag in depth" can be tuned apart.
        Vec3 local = glm::inverse(rot) * (desired - pos);
        // The offset was turned into camera axes for damping, so the damped step has to be turned
        // back into world axes here.
        pos += rot * rig::Damp(local, framing.damping, dt);
      }
    }
  }
  if (Transform* l = lookAt.get()) {
    Vec3 dir = l->position() + aim.lookAtOffset - pos;
    // A target within 1e-5 units of the camera gives no usable direction, so the rotation is kept.
    if (math::SqrMagnitude(dir) > 1e-10f) {
      Quat desired = math::LookRotation(dir, math::UP);
      rot = snap ? desired : math::Slerp(rot, desired, rig::DampFraction(aim.damping, dt));
    }
  }
  t->SetPositionAndRotation(pos, rot);
}

}  // namespace sm
