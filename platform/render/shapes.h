#pragma once
/// Vector shapes: lines, discs (filled, rings, arcs, dashed), rectangles (rounded, border, gradient fill),
/// spheres, tori and cones, drawn crisp and anti-aliased by the backend at any size.
///
/// Every property is a plain public field: read it, write it, and the next frame draws the new value (tweens
/// write them every step). Sizes are world units in the object's space (the transform's scale applies);
/// angles radians. Planar shapes (disc, rectangle) lie in the object's xy plane facing -z, or face the camera
/// when `billboard`.
#include <numbers>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sm {

enum class ShapeKind : uint8_t { Line, Disc, Rectangle, Sphere, Torus, Cone };

enum class ShapeBlend : uint8_t { Transparent, Additive };
template <>
struct EnumNames<ShapeBlend> {
  static constexpr EnumItem items[] = {{"Transparent", 0}, {"Additive", 1}};
  static constexpr bool flags = false;
};

/// Base of every shape: colour, blending and order.
class ShapeRenderer : public Component {
  SM_COMPONENT(ShapeRenderer, Component)
  static void Reflect(TypeBuilder<ShapeRenderer>& t);

  Color color = Color::White();
  ShapeBlend blendMode = ShapeBlend::Transparent;
  int sortingOrder = 0;    // among transparent drawables: higher later
  bool billboard = false;  // planar shapes turn to face the camera (position and scale kept)
  bool depthTest = true;   // false: drawn over the scene (still in world space)

  /// The colour's alpha.
  [[nodiscard]] float alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }
  [[nodiscard]] ShapeKind kind() const { return kind_; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  explicit ShapeRenderer(ShapeKind k) : kind_(k) {}

 private:
  ShapeKind kind_;
};

/// A straight segment with round or flat ends, optionally dashed. The points are in the object's space.
class LineShape final : public ShapeRenderer {
  SM_COMPONENT(LineShape, ShapeRenderer)
  static void Reflect(TypeBuilder<LineShape>& t);
  LineShape() : ShapeRenderer(ShapeKind::Line) {}

  Vec3 start{0, 0, 0};
  Vec3 end{1, 0, 0};
  float thickness = 0.1f;  // world units
  bool roundCaps = true;   // round ends on the line and on each dash
  bool dashed = false;
  float dashSize = 0.3f;     // world units of each dash
  float dashSpacing = 0.2f;  // world units between dashes
  float dashOffset = 0;      // in dash periods (dashSize + dashSpacing): 1 moves the pattern one period along

  [[nodiscard]] float length() const { return glm::length(end - start); }
};

enum class DiscType : uint8_t { Disc, Ring };
template <>
struct EnumNames<DiscType> {
  static constexpr EnumItem items[] = {{"Disc", 0}, {"Ring", 1}};
  static constexpr bool flags = false;
};

/// A filled disc or a ring, whole or an arc from angRadiansStart to angRadiansEnd (counter-clockwise from
/// +x).
class DiscShape final : public ShapeRenderer {
  SM_COMPONENT(DiscShape, ShapeRenderer)
  static void Reflect(TypeBuilder<DiscShape>& t);
  DiscShape() : ShapeRenderer(ShapeKind::Disc) {}

  DiscType type = DiscType::Ring;
  float radius = 1;        // world units; a ring's centre line
  float thickness = 0.5f;  // world units across a ring (ignored by a filled disc)
  float angRadiansStart = 0;
  float angRadiansEnd = 2 * std::numbers::pi_v<float>;
  bool dashed = false;    // rings only
  float dashSize = 0.3f;  // world units along the ring
  float dashSpacing = 0.2f;
  float dashOffset = 0;  // in dash periods
};

enum class RectangleType : uint8_t { Filled, Border };
template <>
struct EnumNames<RectangleType> {
  static constexpr EnumItem items[] = {{"Filled", 0}, {"Border", 1}};
  static constexpr bool flags = false;
};

/// A rectangle centred on the object, optionally rounded, filled (flat or with a linear two-colour fill) or a
/// border.
class RectangleShape final : public ShapeRenderer {
  SM_COMPONENT(RectangleShape, ShapeRenderer)
  static void Reflect(TypeBuilder<RectangleShape>& t);
  RectangleShape() : ShapeRenderer(ShapeKind::Rectangle) {}

  RectangleType type = RectangleType::Filled;
  float width = 1;
  float height = 1;
  float cornerRadius = 0;  // world units, at most half the smaller side
  float thickness = 0.1f;  // border width (Border)
  bool useFill = false;    // true: colour runs from fillStart to fillEnd (times `color`)
  Color fillStart = Color::White();
  Color fillEnd = Color::White();
  float fillAngle = 90;  // degrees: 0 runs left to right, 90 bottom to top
};

class SphereShape final : public ShapeRenderer {
  SM_COMPONENT(SphereShape, ShapeRenderer)
  static void Reflect(TypeBuilder<SphereShape>& t);
  SphereShape() : ShapeRenderer(ShapeKind::Sphere) {}

  float radius = 0.5f;
};

/// A torus around the object's z axis.
class TorusShape final : public ShapeRenderer {
  SM_COMPONENT(TorusShape, ShapeRenderer)
  static void Reflect(TypeBuilder<TorusShape>& t);
  TorusShape() : ShapeRenderer(ShapeKind::Torus) {}

  float radius = 1;        // ring radius
  float thickness = 0.2f;  // tube diameter
};

/// A cone with its base in the object's xy plane, pointing along +z.
class ConeShape final : public ShapeRenderer {
  SM_COMPONENT(ConeShape, ShapeRenderer)
  static void Reflect(TypeBuilder<ConeShape>& t);
  ConeShape() : ShapeRenderer(ShapeKind::Cone) {}

  float radius = 0.5f;
  float length = 1;
  bool fillCap = true;
};

}  // namespace sm
