#pragma once
/// Cameras: perspective (or orthographic) projection of the world onto the screen, and the background
/// gradient.
///
/// Conventions: the camera looks along its transform's +z with +y up (left-handed). Screen points are pixels
/// from the bottom-left corner of the screen (the input model's screen size); a screen point's z is the
/// distance in front of the camera along its forward axis (negative behind it). Viewport points run 0..1 over
/// the screen.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sm {

class World;

/// A half-line: `origin` and a unit `direction`.
struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};
  [[nodiscard]] Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// The look sheet's pastel background: #FDEBD3 at the top, #F7C6D9 at the bottom.
inline constexpr Color DEFAULT_BACKGROUND_TOP{0.992f, 0.922f, 0.827f, 1};
inline constexpr Color DEFAULT_BACKGROUND_BOTTOM{0.969f, 0.776f, 0.851f, 1};

class Camera final : public Component {
  SM_COMPONENT(Camera, Component)
  static void Reflect(TypeBuilder<Camera>& t);

  float fieldOfView = 60;      // vertical, degrees (perspective); kept within 1..179 when used
  float nearClipPlane = 0.3f;  // world units, > 0
  float farClipPlane = 1000;   // world units, > near
  bool orthographic = false;
  float orthographicSize = 5;  // half the view height in world units (orthographic)
  Color backgroundTop = DEFAULT_BACKGROUND_TOP;
  Color backgroundBottom = DEFAULT_BACKGROUND_BOTTOM;
  int depth = 0;  // among several enabled cameras the one with the lowest depth draws first

  /// The main camera of `world`: the first enabled camera tagged "MainCamera", else the first enabled one.
  [[nodiscard]] static Camera* Main(World& world);
  /// Main(World::Current()), or nullptr without a world.
  [[nodiscard]] static Camera* main();

  [[nodiscard]] int pixelWidth() const;
  [[nodiscard]] int pixelHeight() const;
  [[nodiscard]] float aspect() const { return float(pixelWidth()) / float(pixelHeight()); }

  /// World to camera space (camera at the origin looking along +z).
  [[nodiscard]] Mat4 worldToCameraMatrix() const;
  /// Camera space to GL clip space for the current screen (left-handed, depth -1..1).
  [[nodiscard]] Mat4 projectionMatrix() const { return ProjectionMatrix(aspect()); }
  [[nodiscard]] Mat4 ProjectionMatrix(float aspect) const;

  /// Pixels from the bottom-left; z = distance in front of the camera.
  [[nodiscard]] Vec3 WorldToScreenPoint(Vec3 world) const;
  /// 0..1 across the screen; z = distance in front of the camera.
  [[nodiscard]] Vec3 WorldToViewportPoint(Vec3 world) const;
  /// Inverse of WorldToScreenPoint: the world point at pixel (x, y) and distance z in front of the camera.
  [[nodiscard]] Vec3 ScreenToWorldPoint(Vec3 screen) const;
  [[nodiscard]] Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  /// The ray from the near plane through the pixel (x, y).
  [[nodiscard]] Ray ScreenPointToRay(Vec2 screen) const;
  [[nodiscard]] Ray ViewportPointToRay(Vec2 viewport) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  /// Half extents of the view at distance 1 (perspective) or in world units (orthographic).
  [[nodiscard]] Vec2 HalfExtents() const;
};

}  // namespace sm
