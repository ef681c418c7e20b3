#pragma once
/// VirtualCamera: a camera pose and lens computed from targets, which the rig hands to the real camera.
///
/// Each frame the rig updates the active virtual camera (the enabled one with the highest priority; among equals the
/// one enabled last) in two stages and writes the result into the virtual camera's own transform:
///  1. body — the framing stage holds the camera `cameraDistance` behind the follow point (the follow target's
///     position + followOffset) along the camera's forward axis; the move is damped per camera axis;
///  2. aim — turns the camera toward the look-at point (the look-at target's position + lookAtOffset), damped.
/// Without a follow target the position is left as it is (scripts or tweens may move it); without a look-at target
/// the rotation is. The first update after the camera is enabled snaps both stages (no damping).
#include "platform/core/component.h"
#include "platform/core/transform.h"
#include "platform/rig/lens.h"

namespace sm {

enum class BodyMode {
  None,     // the position is not driven
  Framing,  // the framing stage (below)
};
template <>
struct EnumNames<BodyMode> {
  static constexpr EnumItem items[] = {{"None", 0}, {"Framing", 1}};
  static constexpr bool flags = false;
};

/// The framing stage: the camera a set distance behind its follow target.
struct FramingStage {
  float cameraDistance = 10;  // world units along the camera's forward from camera to follow point, >= 0
  Vec3 followOffset{0, 0, 0}; // world units added to the follow target's position
  Vec3 damping{1, 1, 1};      // seconds to (nearly) catch up along the camera's x, y and z axes; 0 = rigid

  static void Reflect(RecordBuilder<FramingStage>& r) {
    r.Field<&FramingStage::cameraDistance>("cameraDistance");
    r.Field<&FramingStage::followOffset>("followOffset");
    r.Field<&FramingStage::damping>("damping");
  }
};

/// The aim stage: looks at the look-at target.
struct AimStage {
  Vec3 lookAtOffset{0, 0, 0};  // world units added to the look-at target's position
  float damping = 0.5f;        // seconds to (nearly) turn onto the target; 0 = rigid

  static void Reflect(RecordBuilder<AimStage>& r) {
    r.Field<&AimStage::lookAtOffset>("lookAtOffset");
    r.Field<&AimStage::damping>("damping");
  }
};

class VirtualCamera final : public Component {
  SM_COMPONENT(VirtualCamera, Component)
  static void Reflect(TypeBuilder<VirtualCamera>& t);

  Ref<Transform> follow;   // the body follows this (none: position not driven)
  Ref<Transform> lookAt;   // the aim looks at this (none: rotation not driven)
  int priority = 10;       // the highest enabled priority is the live camera
  BodyMode body = BodyMode::Framing;
  FramingStage framing;
  AimStage aim;
  LensSettings lens;

  /// The framing stage, or nullptr when the body is not Framing.
  [[nodiscard]] FramingStage* framingStage() { return body == BodyMode::Framing ? &framing : nullptr; }
  /// Lens vertical field of view in degrees.
  [[nodiscard]] float fieldOfView() const { return lens.fieldOfView; }
  /// Sets only the field of view (clamped to 1..179); the other lens settings stay.
  void SetFieldOfView(float degrees);
  /// The framing stage's camera distance (0 when the body is not Framing).
  [[nodiscard]] float cameraDistance() const { return body == BodyMode::Framing ? framing.cameraDistance : 0.0f; }
  /// Sets the framing stage's camera distance (>= 0); ignored with a log line when the body is not Framing.
  void SetCameraDistance(float distance);

  /// Runs both stages for `dt` seconds and writes the pose into this object's transform (called by the rig).
  void UpdateCamera(float dt);
  /// Makes the next update snap instead of damping (after a teleport of the target, for example).
  void SnapNextUpdate() { snap_ = true; }
  /// True while this is the camera the rig shows.
  [[nodiscard]] bool isLive() const;
  /// Order in which cameras were enabled (later = larger); breaks priority ties.
  [[nodiscard]] uint64_t activationSerial() const { return serial_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool snap_ = true;
  uint64_t serial_ = 0;
};

}  // namespace sm
