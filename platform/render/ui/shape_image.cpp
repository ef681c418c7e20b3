/*
 * Turns the settings of the two shape images into a ShapeOutline for a rect of given half size.
 * Each BuildOutline clears the outline, picks the shape by drawShape, fills in either a circle or
 * the corners with one radius each, and finally passes the result through TransformOutline for the
 * rotation. The helpers at the top are shared, so both images treat circles and stars alike.
 */
#include "platform/render/ui/shape_image.h"

#include <algorithm>
#include <cmath>

namespace sm {

namespace {

// Keeps the corner count within Star's arrays, which hold two corners per side: a sideCount of 20
// is drawn as 12, and 1 as 3.
int Sides(int sideCount) {
  return std::clamp(sideCount, ShapeOutline::MIN_SIDES, ShapeOutline::MAX_SIDES);
}

// With fit, a 200 x 100 rect gives h = (100, 50) and so a radius of 50, whatever `radius` holds.
// Without it, `radius` is used even if it is larger than the rect, and a negative one becomes 0.
void Circle(Vec2 h, bool fit, float radius, ShapeOutline& out) {
  out.isCircle = true;
  out.centre = Vec2(0);
  out.radius = fit ? std::min(h.x, h.y) : std::max(radius, 0.0f);
}

template <size_t N>
void Polygon(const std::array<Vec2, N>& corners, const std::array<float, N>& radii, ShapeOutline& out) {
  AppendRoundedPolygon(corners, radii, out);
}

// Sized by the smaller half side, so a wide rect does not stretch the star. The radii start at
// zero, and tips sit at the even indices, so inner points stay sharp.
void Star(Vec2 h, int sideCount, float inset, float cornerRadius, ShapeOutline& out) {
  std::array<Vec2, 2 * ShapeOutline::MAX_SIDES> corners;
  std::array<float, 2 * ShapeOutline::MAX_SIDES> radii{};
  const int n = StarCorners(std::min(h.x, h.y), Sides(sideCount), inset, corners);
  // Only the tips are rounded: rounding the inner points would blunt the star into a blob.
  for (int i = 0; i < n; i += 2) radii[size_t(i)] = cornerRadius;
  // The arrays are sized for the largest star; the spans pass on only the n corners in use.
  AppendRoundedPolygon(std::span<const Vec2>(corners.data(), size_t(n)), std::span<const float>(radii.data(), size_t(n)),
                       out);
}

std::array<float, 4> Four(Vec4 r) { return {r.x, r.y, r.z, r.w}; }

}  // namespace

void ShapeImageBase::Reflect(TypeBuilder<ShapeImageBase>& t) {
  t.Field<&ShapeImageBase::drawShape>("drawShape");
  t.Field<&ShapeImageBase::rotation>("rotation");
  t.Field<&ShapeImageBase::strokeWidth>("strokeWidth");
  t.Field<&ShapeImageBase::falloffDistance>("falloffDistance");
  t.Field<&ShapeImageBase::outlineWidth>("outlineWidth");
  t.Field<&ShapeImageBase::outlineColor>("outlineColor");
  t.Field<&ShapeImageBase::fillAmount>("fillAmount");
  t.Field<&ShapeImageBase::fillMethod>("fillMethod");
  t.Field<&ShapeImageBase::fillOrigin>("fillOrigin");
  t.Field<&ShapeImageBase::fillClockwise>("fillClockwise");
}

void ShapeImage::Reflect(TypeBuilder<ShapeImage>& t) {
  t.Field<&ShapeImage::circle_>("circle");
  t.Field<&ShapeImage::triangle_>("triangle");
  t.Field<&ShapeImage::rectangle_>("rectangle");
  t.Field<&ShapeImage::pentagon_>("pentagon");
  t.Field<&ShapeImage::hexagon_>("hexagon");
  t.Field<&ShapeImage::nStarPolygon_>("nStarPolygon");
  t.Field<&ShapeImage::gradientEffect_>("gradientEffect");
}

void BasicShapeImage::Reflect(TypeBuilder<BasicShapeImage>& t) {
  t.Field<&BasicShapeImage::circleRadius>("circleRadius");
  t.Field<&BasicShapeImage::circleFitRadius>("circleFitRadius");
  t.Field<&BasicShapeImage::triangleCornerRadius>("triangleCornerRadius");
  t.Field<&BasicShapeImage::rectangleCornerRadius>("rectangleCornerRadius");
  t.Field<&BasicShapeImage::starSideCount>("starSideCount");
  t.Field<&BasicShapeImage::starInset>("starInset");
  t.Field<&BasicShapeImage::starCornerRadius>("starCornerRadius");
}

void ShapeImage::BuildOutline(Vec2 h, ShapeOutline& out) const {
  out.Clear();
  // Only the star sets an offset; the other shapes stay centred.
  Vec2 offset(0);
  switch (drawShape) {
    case DrawShape::None:
      // Leaves the outline as Clear made it, so nothing remains of a shape built into `out`
      // before.
      return;
    case DrawShape::Circle:
      Circle(h, circle_.fitRadius, circle_.radius, out);
      break;
    case DrawShape::Triangle: {
      std::array<Vec2, 3> c;
      TriangleCorners(h, c);
      const Vec3 r = triangle_.cornerRadius;
      Polygon(c, std::array<float, 3>{r.x, r.y, r.z}, out);
      break;
    }
    case DrawShape::Rectangle: {
      std::array<Vec2, 4> c;
      RectangleCorners(h, c);
      Polygon(c, Four(rectangle_.cornerRadius), out);
      break;
    }
    case DrawShape::Pentagon: {
      std::array<Vec2, 5> c;
      PentagonCorners(h, pentagon_.tipSize, c);
      const Vec4 r = pentagon_.cornerRadius;
      // Radii must follow the corner order of PentagonCorners, not that of the setting: the tip
      // comes between bottom right and top right, so r.w moves to the last place.
      Polygon(c, std::array<float, 5>{r.x, r.y, r.z, pentagon_.tipRadius, r.w}, out);
      break;
    }
    case DrawShape::Hexagon: {
      std::array<Vec2, 6> c;
      HexagonCorners(h, hexagon_.tipSize, c);
      const Vec4 r = hexagon_.cornerRadius;
      const Vec2 tip = hexagon_.tipRadius;
      // The order here runs from the left tip through the bottom corners to the right tip and back
      // along the top. A cornerRadius of (1, 2, 3, 4) with a tipRadius of (5, 6) becomes 5, 2, 3,
      // 6, 4, 1.
      Polygon(c, std::array<float, 6>{tip.x, r.y, r.z, tip.y, r.w, r.x}, out);
      break;
    }
    case DrawShape::NStarPolygon:
      Star(h, nStarPolygon_.sideCount, nStarPolygon_.inset, nStarPolygon_.cornerRadius, out);
      offset = nStarPolygon_.offset;
      break;
  }
  TransformOutline(out, rotation, offset);
}

void BasicShapeImage::BuildOutline(Vec2 h, ShapeOutline& out) const {
  out.Clear();
  switch (drawShape) {
    case DrawShape::None:
      return;
    case DrawShape::Circle:
      Circle(h, circleFitRadius, circleRadius, out);
      break;
    case DrawShape::Triangle: {
      std::array<Vec2, 3> c;
      TriangleCorners(h, c);
      const Vec3 r = triangleCornerRadius;
      Polygon(c, std::array<float, 3>{r.x, r.y, r.z}, out);
      break;
    }
    // The basic image has no tip settings: its pentagon and hexagon are drawn with sharp, fixed tips.
    case DrawShape::Pentagon: {
      std::array<Vec2, 5> c;
      // The tip size is the default of PentagonSettings, 40 canvas units, so changing that default
      // also reshapes this image; the hexagon below depends on HexagonSettings in the same way.
      PentagonCorners(h, PentagonSettings{}.tipSize, c);
      Polygon(c, std::array<float, 5>{}, out);
      break;
    }
    case DrawShape::Hexagon: {
      std::array<Vec2, 6> c;
      HexagonCorners(h, HexagonSettings{}.tipSize, c);
      Polygon(c, std::array<float, 6>{}, out);
      break;
    }
    case DrawShape::Rectangle: {
      std::array<Vec2, 4> c;
      RectangleCorners(h, c);
      Polygon(c, Four(rectangleCornerRadius), out);
      break;
    }
    case DrawShape::NStarPolygon:
      Star(h, starSideCount, starInset, starCornerRadius, out);
      break;
  }
  TransformOutline(out, rotation, Vec2(0));
}

}  // namespace sm
