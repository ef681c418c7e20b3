#pragma once
/// The outline geometry of shape images: the shape kinds, and the building of a shape's outline (a circle,
/// or a closed polygon whose rounded corners are tessellated into short arcs) in the image's own canvas units.
///
/// The GL pass hands the outline to a fragment shader that evaluates its exact signed distance per pixel, so edges
/// stay anti-aliased at any scale. Building writes into a fixed-size outline: no allocation per frame.
#include <array>
#include <cstdint>
#include <span>

#include "platform/core/math.h"
#include "platform/core/type_registry.h"

namespace sm {

/// What a shape image draws. The values are stored in content.
enum class DrawShape : uint8_t {
  None = 0,
  Circle = 1,
  Triangle = 2,
  Rectangle = 3,
  Pentagon = 4,      // a rectangle whose right side comes to a tip (a tag or arrow)
  Hexagon = 5,       // a rectangle whose left and right sides come to tips (a badge)
  NStarPolygon = 6,  // a star (or, with no inset, a regular polygon) of `sideCount` tips
};
template <>
struct EnumNames<DrawShape> {
  static constexpr EnumItem items[] = {{"None", 0},     {"Circle", 1},  {"Triangle", 2},    {"Rectangle", 3},
                                       {"Pentagon", 4}, {"Hexagon", 5}, {"NStarPolygon", 6}};
  static constexpr bool flags = false;
};

/// A shape's outline in the image's local canvas units, centred on the rect's centre.
struct ShapeOutline {
  static constexpr int MAX_POINTS = 128;
  static constexpr int ARC_SEGMENTS = 8;  // per rounded corner
  static constexpr int MIN_SIDES = 3, MAX_SIDES = 12;

  bool isCircle = false;
  Vec2 centre{0};   // circle centre
  float radius = 0;  // circle radius
  std::array<Vec2, MAX_POINTS> points{};
  int count = 0;  // polygon points in order; 0 with isCircle false: nothing to draw

  void Clear() {
    isCircle = false;
    count = 0;
  }
  void Push(Vec2 p) {
    if (count < MAX_POINTS) points[size_t(count++)] = p;
  }
};

/// Appends the closed polygon `corners` to `out`, each corner rounded by the matching radius (canvas units; <= 0 is
/// sharp). A radius is shrunk where its arc would not fit between the corner's neighbours (each arc takes at most
/// half of either adjacent edge), so oversized radii give the roundest shape that fits, never a broken one.
void AppendRoundedPolygon(std::span<const Vec2> corners, std::span<const float> radii, ShapeOutline& out);

/// Rotates every point (and the circle centre) of `out` by `degrees` counter-clockwise about the origin, then moves
/// it by `offset`.
void TransformOutline(ShapeOutline& out, float degrees, Vec2 offset);

/// Corner points of the shapes inside a rect of half size `h` (counter-clockwise, from the point named).
/// Triangle: apex (top centre), bottom left, bottom right.
void TriangleCorners(Vec2 h, std::array<Vec2, 3>& out);
/// Rectangle: top left, bottom left, bottom right, top right.
void RectangleCorners(Vec2 h, std::array<Vec2, 4>& out);
/// Pentagon: top left, bottom left, bottom right, tip (right middle), top right; `tipSize` is how far the tip
/// stands out past where the right side's corners sit (clamped to the rect's width).
void PentagonCorners(Vec2 h, float tipSize, std::array<Vec2, 5>& out);
/// Hexagon: left tip, bottom left, bottom right, right tip, top right, top left; tips as in the pentagon
/// (x: left, y: right).
void HexagonCorners(Vec2 h, Vec2 tipSize, std::array<Vec2, 6>& out);
/// Star polygon of `sides` tips (clamped to 3..12) on the circle of radius `r`, first tip straight up; the inner
/// points lie at r·cos(π/sides)·(1 − inset), so inset 0 is the regular polygon and 1 brings them to the centre.
/// Writes 2·sides points (tip, inner, tip, ...) and returns that count.
int StarCorners(float r, int sides, float inset, std::span<Vec2> out);

/// Signed distance from `p` to the closed polygon `points` (negative inside; any winding, concave allowed). The
/// shader evaluates the same function; this one is for tests and picking.
[[nodiscard]] float PolygonDistance(std::span<const Vec2> points, Vec2 p);
/// Signed distance from `p` to the outline (circle or polygon); a large positive value for an empty outline.
[[nodiscard]] float OutlineDistance(const ShapeOutline& outline, Vec2 p);

}  // namespace sm
