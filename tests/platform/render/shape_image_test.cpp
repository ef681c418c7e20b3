// Shape images: the outline geometry the shader measures, and the settings records content and clones carry.
#include "platform/render/ui/shape_image.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

constexpr float EPS = 1e-3f;

TEST(ShapeOutline, EveryShapeEnclosesItsCentreAndStaysInsideItsRect) {
  const Vec2 h(100, 60);
  for (int s = 1; s <= 6; ++s) {
    SCOPED_TRACE(EnumNames<DrawShape>::items[s].name);
    ShapeImage full;
    full.drawShape = DrawShape(s);
    RectangleSettings r;
    r.cornerRadius = Vec4(1000);  // far more than fits: must shrink, not fold the outline
    full.SetRectangle(r);
    ShapeOutline o;
    full.BuildOutline(h, o);
    EXPECT_LT(OutlineDistance(o, Vec2(0)), 0);
    for (int i = 0; i < o.count; ++i) {
      const Vec2 p = o.points[size_t(i)];
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
      EXPECT_LE(std::abs(p.x), h.x + EPS);
      EXPECT_LE(std::abs(p.y), h.y + EPS);
    }
    EXPECT_GT(OutlineDistance(o, Vec2(h.x + 1, h.y + 1)), 0);
  }
}

TEST(ShapeOutline, OversizedCornerRadiiGiveTheRoundestShapeThatFits) {
  // A square with radii of half its side or more is a circle.
  std::array<Vec2, 4> c;
  RectangleCorners(Vec2(50), c);
  for (float r : {50.0f, 500.0f}) {
    ShapeOutline o;
    const std::array<float, 4> radii{r, r, r, r};
    AppendRoundedPolygon(c, radii, o);
    EXPECT_NEAR(OutlineDistance(o, Vec2(50, 0)), 0, 0.05f);                       // side midpoint on the edge
    EXPECT_NEAR(OutlineDistance(o, Vec2(50 / std::sqrt(2.0f))), 0, 0.5f) << r;  // the corner is cut to the circle
  }
  // Sharp corners stay exactly where they are.
  ShapeOutline sharp;
  AppendRoundedPolygon(c, std::array<float, 4>{}, sharp);
  EXPECT_EQ(sharp.count, 4);
  EXPECT_NEAR(OutlineDistance(sharp, Vec2(50, 50)), 0, EPS);
}

TEST(ShapeOutline, StarWithoutInsetIsTheRegularPolygonAndSidesAreClamped) {
  std::array<Vec2, 24> pts;
  const int n = StarCorners(100, 6, 0, pts);
  ASSERT_EQ(n, 12);
  const std::span<const Vec2> poly(pts.data(), size_t(n));
  // A regular hexagon of circumradius 100 has its edges at 100·cos(30°) from the centre.
  EXPECT_NEAR(PolygonDistance(poly, Vec2(0)), -100 * std::cos(PI / 6), EPS);
  EXPECT_NEAR(PolygonDistance(poly, Vec2(0, 100)), 0, EPS) << "the first tip points straight up";
  EXPECT_EQ(StarCorners(100, 1, 0.5f, pts), 6);
  EXPECT_EQ(StarCorners(100, 40, 0.5f, pts), 24);
  // A deep star is concave: a point between two tips (at 54°, half way out) is outside, one on a tip inside.
  StarCorners(100, 5, 0.8f, pts);
  const std::span<const Vec2> star(pts.data(), 10);
  EXPECT_GT(PolygonDistance(star, 60.0f * Vec2(std::cos(54 * DEG2RAD), std::sin(54 * DEG2RAD))), 0);
  EXPECT_LT(PolygonDistance(star, Vec2(0, 60)), 0);
}

TEST(ShapeOutline, TipsAndHexagonSidesNeverInvert) {
  std::array<Vec2, 5> p;
  PentagonCorners(Vec2(50, 20), 500, p);
  EXPECT_FLOAT_EQ(p[2].x, -50) << "a tip longer than the shape starts at the left side";
  std::array<Vec2, 6> h;
  HexagonCorners(Vec2(50, 20), Vec2(80, 80), h);
  EXPECT_FLOAT_EQ(h[1].x, h[2].x) << "tips that would cross meet in the middle";
  ShapeOutline o;
  AppendRoundedPolygon(h, std::array<float, 6>{}, o);
  EXPECT_LT(OutlineDistance(o, Vec2(0)), 0);
}

TEST(ShapeImageData, RotationAndOffsetMoveTheOutline) {
  ShapeImage img;
  img.drawShape = DrawShape::NStarPolygon;
  NStarPolygonSettings s = img.nStarPolygon();
  s.offset = {10, 0};
  img.SetNStarPolygon(s);
  img.rotation = 90;
  ShapeOutline o;
  img.BuildOutline(Vec2(50), o);
  EXPECT_NEAR(o.points[0].x, 10 - 50, EPS) << "the top tip turned to the left, then moved right by the offset";
  EXPECT_NEAR(o.points[0].y, 0, EPS);
}

TEST(ShapeImageData, ClonesAndTheRegistryCarryEverySettingsRecord) {
  World world{test::Headless()};
  Object* o = world.CreateObject("Shape");
  auto* img = o->AddComponent<ShapeImage>();
  img->drawShape = DrawShape::Hexagon;
  img->strokeWidth = 7;
  HexagonSettings h;
  h.tipSize = {12, 34};
  img->SetHexagon(h);
  NStarPolygonSettings s;
  s.sideCount = 9;
  img->SetNStarPolygon(s);
  GradientEffect g;
  g.enabled = true;
  g.gradient.SetTwoColors(Color(1, 0, 0, 1), Color(0, 0, 1, 1));
  img->SetGradientEffect(g);
  auto* basic = o->AddComponent<BasicShapeImage>();
  basic->rectangleCornerRadius = {1, 2, 3, 4};
  basic->starSideCount = 7;

  Object* copy = world.Instantiate(*o);
  const auto* c = copy->GetComponent<ShapeImage>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->drawShape, DrawShape::Hexagon);
  EXPECT_FLOAT_EQ(c->strokeWidth, 7);
  EXPECT_EQ(c->hexagon().tipSize, Vec2(12, 34));
  EXPECT_EQ(c->nStarPolygon().sideCount, 9);
  EXPECT_TRUE(c->gradientEffect().enabled);
  EXPECT_EQ(c->gradientEffect().gradient.colorKeys.back().color, Color(0, 0, 1, 1));
  const auto* b = copy->GetComponent<BasicShapeImage>();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->rectangleCornerRadius, Vec4(1, 2, 3, 4));
  EXPECT_EQ(b->starSideCount, 7);
  EXPECT_EQ(c->kind(), GraphicKind::ShapeImage);
}

}  // namespace
}  // namespace sm
