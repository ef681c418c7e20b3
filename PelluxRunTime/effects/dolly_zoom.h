#pragma once
/// DollyZoom: sits on a virtual camera and trades the lens field of view against the framing stage's camera
/// distance while keeping the width of the framed view constant (the dolly-zoom look), in either direction.
///
/// After each operation width = 2 · distance · tan(fieldOfView / 2). Driven from editor-bound events or
/// animations; the game itself never calls it. Every operation needs a VirtualCamera with a framing stage on
/// the same object (else it logs and does nothing). Main thread only.
#include "platform/core/component.h"

namespace sm {

class VirtualCamera;
struct FramingStage;

class DollyZoom : public Component {
  SM_COMPONENT(DollyZoom, Component)
  static void Reflect(TypeBuilder<DollyZoom>& t);

  /// The lens field of view the camera keeps within (degrees); a distance that would need more is raised.
  static constexpr float MIN_FIELD_OF_VIEW = 1;
  static constexpr float MAX_FIELD_OF_VIEW = 179;

  float fieldOfView = 0;  ///< vertical lens field of view, degrees
  float distance = 0;     ///< framing-stage camera distance, world units
  float width = 5;        ///< width of the view at `distance`, world units

  /// The virtual camera on this object, looked up at every use (nullptr when none).
  [[nodiscard]] VirtualCamera* virtualCam() const;
  /// That camera's framing stage (nullptr when there is no camera or its body is not the framing stage).
  [[nodiscard]] FramingStage* framingStage() const;
  /// The camera's lens field of view (degrees; 0 without a camera).
  [[nodiscard]] float _fieldOfView() const;
  /// Writes only the lens field of view (the camera clamps it to 1..179); the other lens settings stay.
  void Set_fieldOfView(float degrees);
  /// The framing stage's camera distance (0 without one).
  [[nodiscard]] float _distance() const;
  void Set_distance(float d);

  /// Keeps `width`, applies `fieldOfView` (as the lens takes it) and derives `distance`.
  void ChangeFOV();
  /// Keeps `width`, applies `distance` and derives `fieldOfView`. A distance of 0 or less, or one so short
  /// that the view would need more than MAX_FIELD_OF_VIEW, is raised to the distance that gives
  /// MAX_FIELD_OF_VIEW (logged).
  void ChangeDistance();
  /// fieldOfView = input, then ChangeFOV.
  void SetFieldOfView(float input);
  /// distance = input, then ChangeDistance.
  void SetDistance(float input);
  /// Reads the camera's field of view and distance into the fields and computes `width` from them.
  void StoreWidth();

 private:
  /// The camera when it has a framing stage; else logs what is missing and answers nullptr.
  VirtualCamera* Rig(const char* operation) const;
};

}  // namespace sm
