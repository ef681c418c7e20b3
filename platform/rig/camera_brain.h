#pragma once
/// CameraBrain: put it on the main camera object; the rig writes the live virtual camera's pose (plus any impulse
/// shake) into this object's transform and the live lens into `lens()` once per frame — and into the render Camera
/// on the same object (field of view, clip planes, orthographic flag and size), so the renderer needs no rig code.
///
/// Timing: the rig runs in the Render phase (step 7) ahead of the renderer — after every Update, tween, routine and
/// LateUpdate has moved the targets — so the frame is drawn from where the targets are this frame. With no live
/// virtual camera the transform is left to scripts and the lens is `defaultLens`.
#include <functional>

#include "platform/core/component.h"
#include "platform/rig/lens.h"
#include "platform/rig/virtual_camera.h"

namespace sm {

class CameraBrain final : public Component {
  SM_COMPONENT(CameraBrain, Component)
  static void Reflect(TypeBuilder<CameraBrain>& t);

  bool ignoreTimeScale = false;  // damping runs on real time (the camera keeps settling during a pause)
  LensSettings defaultLens;      // the lens while no virtual camera is live

  /// The lens the camera should use this frame (the live camera's, else defaultLens).
  [[nodiscard]] const LensSettings& lens() const { return lens_; }
  /// The virtual camera shown last frame, or none.
  [[nodiscard]] VirtualCamera* activeCamera() const { return active_.get(); }
  /// Called after each rig update with the final lens (for settings the render Camera does not hold, e.g. lens shift).
  std::function<void(const LensSettings&)> onLensChanged;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class CameraRigSystem;
  LensSettings lens_;
  Ref<VirtualCamera> active_;
};

}  // namespace sm
