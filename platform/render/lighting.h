#pragma once
/// Scene lighting: the directional key light and the scene-wide render settings (ambient light, blob
/// shadows).
///
/// Without a Light the backend uses a soft key light from the upper left; without RenderSettings the defaults
/// below.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sm {

/// Where the key light travels when a scene has no Light: from the upper left, a little from the front, so
/// that highlights sit on the upper left of balls and shadows fall to the right.
inline const Vec3 DEFAULT_LIGHT_DIRECTION = glm::normalize(Vec3(0.7f, -0.7f, -0.15f));

/// A directional light shining along its transform's +z.
class Light final : public Component {
  SM_COMPONENT(Light, Component)
  static void Reflect(TypeBuilder<Light>& t);

  Color color = Color::White();
  float intensity = 1;  // multiplies color

  /// The first enabled light of `world`, or nullptr.
  [[nodiscard]] static Light* Main(World& world);

  void OnEnable() override;
  void OnDisable() override;
};

/// Scene-wide look settings; the first enabled one counts.
class RenderSettings final : public Component {
  SM_COMPONENT(RenderSettings, Component)
  static void Reflect(TypeBuilder<RenderSettings>& t);

  Color ambientSky{0.62f, 0.60f, 0.66f, 1};       // ambient from above (hemisphere light)
  Color ambientGround{0.46f, 0.40f, 0.45f, 1};    // ambient from below
  float shadowPlaneHeight = 0;                    // world y of the plane that blob shadows fall on
  Color shadowColor{0.30f, 0.16f, 0.30f, 0.42f};  // alpha: darkness right under a caster on the plane
  float shadowSize = 1.55f;                       // blob radius relative to the caster's radius
  float shadowFadeHeight = 3;                     // world units above the plane at which a blob has faded out
  int msaaSamples = 4;                            // 0 or 1: no multisampling (read when the backend starts)

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace sm
