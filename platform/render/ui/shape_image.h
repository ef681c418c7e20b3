#pragma once
/// Shape images: shapes drawn from their signed distance in the fragment shader instead of from a picture,
/// so that they stay crisp and anti-aliased at any size and can be animated property by property.
///
/// Two components share one base:
/// - ShapeImage, the full image: per-shape settings records (circle, triangle, rectangle with per-corner
///   radii, pentagon and hexagon with tips, star polygon with side count, inset and offset) and a gradient effect.
///   Settings are value records: read one, change it, write it back (`SetRectangle(r)`), as tweens do each step.
/// - BasicShapeImage: the same shapes with flat settings (no tips, no offset, no gradient).
///
/// Both carry the drawn shape, a rotation, a stroke (0 fills the shape; else an inner band of that width), a
/// fall-off (edge softness), an outline in its own colour, and a fill amount like Image's. Lengths are canvas units
/// of the image's rect, angles degrees. Main thread only.
#include "platform/render/gradient.h"
#include "platform/render/ui/graphic.h"
#include "platform/render/ui/shape_outline.h"

namespace sm {

struct CircleSettings {
  float radius = 50;       // canvas units, used when fitRadius is false
  bool fitRadius = true;   // the circle fills the rect's smaller side
  static void Reflect(RecordBuilder<CircleSettings>& b) {
    b.Field<&CircleSettings::radius>("radius");
    b.Field<&CircleSettings::fitRadius>("fitRadius");
  }
};

struct TriangleSettings {
  Vec3 cornerRadius{0};  // apex, bottom left, bottom right
  static void Reflect(RecordBuilder<TriangleSettings>& b) { b.Field<&TriangleSettings::cornerRadius>("cornerRadius"); }
};

struct RectangleSettings {
  Vec4 cornerRadius{0};  // top left, bottom left, bottom right, top right
  static void Reflect(RecordBuilder<RectangleSettings>& b) {
    b.Field<&RectangleSettings::cornerRadius>("cornerRadius");
  }
};

struct PentagonSettings {
  Vec4 cornerRadius{0};  // top left, bottom left, bottom right, top right
  float tipRadius = 0;   // rounding of the tip
  float tipSize = 40;    // how far the tip stands out, canvas units
  static void Reflect(RecordBuilder<PentagonSettings>& b) {
    b.Field<&PentagonSettings::cornerRadius>("cornerRadius");
    b.Field<&PentagonSettings::tipRadius>("tipRadius");
    b.Field<&PentagonSettings::tipSize>("tipSize");
  }
};

struct HexagonSettings {
  Vec4 cornerRadius{0};  // top left, bottom left, bottom right, top right
  Vec2 tipRadius{0};     // x: left tip, y: right tip
  Vec2 tipSize{40, 40};  // x: left tip, y: right tip
  static void Reflect(RecordBuilder<HexagonSettings>& b) {
    b.Field<&HexagonSettings::cornerRadius>("cornerRadius");
    b.Field<&HexagonSettings::tipRadius>("tipRadius");
    b.Field<&HexagonSettings::tipSize>("tipSize");
  }
};

struct NStarPolygonSettings {
  int sideCount = 5;       // tips; drawn clamped to 3..12
  float inset = 0.5f;      // 0: regular polygon .. 1: inner points at the centre
  float cornerRadius = 0;  // rounding of the tips
  Vec2 offset{0};          // moves the star inside its rect, canvas units
  static void Reflect(RecordBuilder<NStarPolygonSettings>& b) {
    b.Field<&NStarPolygonSettings::sideCount>("sideCount");
    b.Field<&NStarPolygonSettings::inset>("inset");
    b.Field<&NStarPolygonSettings::cornerRadius>("cornerRadius");
    b.Field<&NStarPolygonSettings::offset>("offset");
  }
};

enum class GradientType : uint8_t { Linear, Radial };
template <>
struct EnumNames<GradientType> {
  static constexpr EnumItem items[] = {{"Linear", 0}, {"Radial", 1}};
  static constexpr bool flags = false;
};

/// A gradient laid over the shape, multiplying the graphic colour (a white graphic shows the gradient as it is).
struct GradientEffect {
  bool enabled = false;
  GradientType gradientType = GradientType::Linear;
  float rotation = 0;  // Linear: degrees; 0 runs left (t = 0) to right (t = 1)
  Gradient gradient;
  static void Reflect(RecordBuilder<GradientEffect>& b) {
    b.Field<&GradientEffect::enabled>("enabled");
    b.Field<&GradientEffect::gradientType>("gradientType");
    b.Field<&GradientEffect::rotation>("rotation");
    b.Field<&GradientEffect::gradient>("gradient");
  }
};

/// What the two image kinds share. Abstract: content names ShapeImage or BasicShapeImage.
class ShapeImageBase : public Graphic {
  SM_COMPONENT(ShapeImageBase, Graphic)
  static void Reflect(TypeBuilder<ShapeImageBase>& t);

  DrawShape drawShape = DrawShape::Rectangle;
  float rotation = 0;         // degrees, counter-clockwise about the rect's centre
  float strokeWidth = 0;      // canvas units; 0 fills the shape
  float falloffDistance = 0;  // canvas units of soft edge; 0: one pixel of anti-aliasing
  float outlineWidth = 0;     // canvas units, drawn inside the edge
  Color outlineColor = Color::Black();
  float fillAmount = 1;  // 0..1 of the shape shown
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;         // as Image's
  bool fillClockwise = true;  // Radial360

  void SetFillAmount(float v) { fillAmount = math::Clamp01(v); }

  /// Builds the outline of the current shape for a rect of half size `halfSize`, centred on the rect's centre.
  virtual void BuildOutline(Vec2 halfSize, ShapeOutline& out) const = 0;
  /// The gradient laid over the shape, or nullptr.
  [[nodiscard]] virtual const GradientEffect* gradientEffectOrNull() const { return nullptr; }

 protected:
  ShapeImageBase() : Graphic(GraphicKind::ShapeImage) {}
};

/// The full image.
class ShapeImage final : public ShapeImageBase {
  SM_COMPONENT(ShapeImage, ShapeImageBase)
  static void Reflect(TypeBuilder<ShapeImage>& t);
  ShapeImage() = default;

  // Value records: copies out, copies in.
  [[nodiscard]] CircleSettings circle() const { return circle_; }
  [[nodiscard]] TriangleSettings triangle() const { return triangle_; }
  [[nodiscard]] RectangleSettings rectangle() const { return rectangle_; }
  [[nodiscard]] PentagonSettings pentagon() const { return pentagon_; }
  [[nodiscard]] HexagonSettings hexagon() const { return hexagon_; }
  [[nodiscard]] NStarPolygonSettings nStarPolygon() const { return nStarPolygon_; }
  [[nodiscard]] GradientEffect gradientEffect() const { return gradientEffect_; }
  void SetCircle(const CircleSettings& s) { circle_ = s; }
  void SetTriangle(const TriangleSettings& s) { triangle_ = s; }
  void SetRectangle(const RectangleSettings& s) { rectangle_ = s; }
  void SetPentagon(const PentagonSettings& s) { pentagon_ = s; }
  void SetHexagon(const HexagonSettings& s) { hexagon_ = s; }
  void SetNStarPolygon(const NStarPolygonSettings& s) { nStarPolygon_ = s; }
  void SetGradientEffect(const GradientEffect& g) { gradientEffect_ = g; }

  void BuildOutline(Vec2 halfSize, ShapeOutline& out) const override;
  [[nodiscard]] const GradientEffect* gradientEffectOrNull() const override {
    return gradientEffect_.enabled ? &gradientEffect_ : nullptr;
  }

 private:
  CircleSettings circle_;
  TriangleSettings triangle_;
  RectangleSettings rectangle_;
  PentagonSettings pentagon_;
  HexagonSettings hexagon_;
  NStarPolygonSettings nStarPolygon_;
  GradientEffect gradientEffect_;
};

/// The basic image: flat settings.
class BasicShapeImage final : public ShapeImageBase {
  SM_COMPONENT(BasicShapeImage, ShapeImageBase)
  static void Reflect(TypeBuilder<BasicShapeImage>& t);
  BasicShapeImage() = default;

  float circleRadius = 50;  // canvas units, used when circleFitRadius is false
  bool circleFitRadius = true;
  Vec3 triangleCornerRadius{0};   // apex, bottom left, bottom right
  Vec4 rectangleCornerRadius{0};  // top left, bottom left, bottom right, top right
  int starSideCount = 5;          // as NStarPolygonSettings
  float starInset = 0.5f;
  float starCornerRadius = 0;

  void BuildOutline(Vec2 halfSize, ShapeOutline& out) const override;
};

}  // namespace sm
