#pragma once
/// The optical settings a virtual camera hands to the real camera.
#include "platform/core/type_registry.h"

namespace sm {

struct LensSettings {
  float fieldOfView = 60;         // vertical, degrees, 1..179
  float nearClipPlane = 0.1f;     // world units
  float farClipPlane = 500;       // world units
  bool orthographic = false;
  float orthographicSize = 5;     // half the view height in world units, when orthographic
  Vec2 lensShift{0, 0};           // off-centre projection, fractions of the view size

  static void Reflect(RecordBuilder<LensSettings>& r) {
    r.Field<&LensSettings::fieldOfView>("fieldOfView");
    r.Field<&LensSettings::nearClipPlane>("nearClipPlane");
    r.Field<&LensSettings::farClipPlane>("farClipPlane");
    r.Field<&LensSettings::orthographic>("orthographic");
    r.Field<&LensSettings::orthographicSize>("orthographicSize");
    r.Field<&LensSettings::lensShift>("lensShift");
  }
  /// Clamps every value into its range (content may hold anything); returns true when something changed.
  bool Validate();
};

}  // namespace sm
