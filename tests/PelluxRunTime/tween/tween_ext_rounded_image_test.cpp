// Shape-image tweens (TweenExtRoundedImage) on the full and the basic image.
#include "PelluxRunTime/tween/tween_ext_rounded_image.h"

#include <gtest/gtest.h>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/ui/shape_image.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

using R = TweenExtRoundedImage;

// Each test makes its images in a headless world, starts tweens on them and reads the settings
// back after a counted number of frames.
struct RoundedTweens : ::testing::Test {
  World world{test::Headless()};
  // Works for both image kinds because each has a `drawShape` field. Each call creates a new
  // object, so images made in one test share no settings and no tween owner.
  template <class I>
  I* Make(DrawShape shape) {
    auto* img = world.CreateObject("Image")->AddComponent<I>();
    img->drawShape = shape;
    return img;
  }
  /// Frames of 0.05 s: ten are a 0.5-second tween.
  void Frames(int n) { test::Run(world, n, 0.05f); }
};

// The count runs from 5 to 8, so halfway it is 6.5 and at nine tenths 7.7. Truncation gives 6 and
// 7, where rounding to the nearest would give 8 for the second.
TEST_F(RoundedTweens, SideCountIsTruncatedTowardZeroOnBothImageKinds) {
  auto* full = Make<ShapeImage>(DrawShape::NStarPolygon);
  auto* basic = Make<BasicShapeImage>(DrawShape::NStarPolygon);
  // The full image hands out its settings as a group, so the test edits a copy and sets it back.
  // The basic image has plain fields that are written directly.
  NStarPolygonSettings s = full->nStarPolygon();
  s.sideCount = 5;
  full->SetNStarPolygon(s);
  basic->starSideCount = 5;
  TweenDescr a = R::TweenSideCount(full, 8.0f);
  TweenDescr b = R::TweenSideCount(basic, 8.0f);
  EXPECT_FLOAT_EQ(a.duration(), 0.5f);
  Frames(5);  // half way: 6.5
  EXPECT_EQ(full->nStarPolygon().sideCount, 6);
  EXPECT_EQ(basic->starSideCount, 6);
  Frames(4);  // 0.9: 7.7
  EXPECT_EQ(full->nStarPolygon().sideCount, 7);
  EXPECT_EQ(basic->starSideCount, 7);
  // The last step has to write exactly 8: a value such as 7.9999 would be cut down to 7.
  Frames(1);
  EXPECT_EQ(full->nStarPolygon().sideCount, 8);
  EXPECT_FALSE(b.IsActive());
}

TEST_F(RoundedTweens, CornerRadiusFollowsTheShapeDrawnAtTheCallAndStartsNothingForOthers) {
  struct Case {
    DrawShape shape;
    // `full` picks ShapeImage over BasicShapeImage, and `tweens` says whether a tween should
    // start. Pentagon and hexagon differ between the two kinds: corners tween on the full image
    // but not on the basic one.
    bool full, tweens;
  } cases[] = {
      {DrawShape::Circle, true, false},      {DrawShape::Circle, false, false},
      {DrawShape::None, true, false},        {DrawShape::Pentagon, false, false},
      {DrawShape::Hexagon, false, false},    {DrawShape::Triangle, true, true},
      {DrawShape::Triangle, false, true},    {DrawShape::Rectangle, true, true},
      {DrawShape::Rectangle, false, true},   {DrawShape::Pentagon, true, true},
      {DrawShape::Hexagon, true, true},      {DrawShape::NStarPolygon, true, true},
      {DrawShape::NStarPolygon, false, true},
  };
  for (const Case& c : cases) {
    // The name table is indexed by the enum's integer value, so its items must stand in the order
    // of the enumerators.
    SCOPED_TRACE(std::string(EnumNames<DrawShape>::items[int(c.shape)].name) + (c.full ? " full" : " basic"));
    // Both forms end at 10, so one set of checks serves the `to` form and the range form.
    for (bool range : {false, true}) {
      TweenDescr d;
      ShapeImage* full = nullptr;
      BasicShapeImage* basic = nullptr;
      if (c.full) {
        // A new image for every round keeps the radius written by the round before from being
        // mistaken for this one's result.
        full = Make<ShapeImage>(c.shape);
        d = range ? R::TweenCornerRadius(full, Vec2(4, 10)) : R::TweenCornerRadius(full, 10.0f);
      } else {
        basic = Make<BasicShapeImage>(c.shape);
        d = range ? R::TweenCornerRadius(basic, Vec2(4, 10)) : R::TweenCornerRadius(basic, 10.0f);
      }
      EXPECT_EQ(d.IsActive(), c.tweens);
      if (!c.tweens) continue;
      Frames(10);
      if (full) {
        // The single number 10 must reach every corner, hence the comparison with a vector filled
        // with 10.
        switch (c.shape) {
          case DrawShape::Triangle: EXPECT_EQ(full->triangle().cornerRadius, Vec3(10)); break;
          case DrawShape::Rectangle: EXPECT_EQ(full->rectangle().cornerRadius, Vec4(10)); break;
          case DrawShape::Pentagon: EXPECT_EQ(full->pentagon().cornerRadius, Vec4(10)); break;
          case DrawShape::Hexagon: EXPECT_EQ(full->hexagon().cornerRadius, Vec4(10)); break;
          // Only the star polygon can get here, since shapes that start no tween have already left
          // through `continue`.
          default: EXPECT_FLOAT_EQ(full->nStarPolygon().cornerRadius, 10); break;
        }
      } else {
        switch (c.shape) {
          case DrawShape::Triangle: EXPECT_EQ(basic->triangleCornerRadius, Vec3(10)); break;
          case DrawShape::Rectangle: EXPECT_EQ(basic->rectangleCornerRadius, Vec4(10)); break;
          default: EXPECT_FLOAT_EQ(basic->starCornerRadius, 10); break;
        }
      }
    }
  }
}

TEST_F(RoundedTweens, TipsTweenOnPentagonAndHexagonOnly) {
  auto* pent = Make<ShapeImage>(DrawShape::Pentagon);
  PentagonSettings p = pent->pentagon();
  p.tipSize = 20;
  pent->SetPentagon(p);
  auto* hex = Make<ShapeImage>(DrawShape::Hexagon);
  HexagonSettings h = hex->hexagon();
  // The two components differ so that the start value can be told: from 2 to 12 the midpoint is 7,
  // while from 6 it would be 9.
  h.tipRadius = {2, 6};
  hex->SetHexagon(h);
  auto* tri = Make<ShapeImage>(DrawShape::Triangle);

  // An id of -1 marks the empty descriptor, which is what a shape without tips gets back.
  EXPECT_EQ(R::TweenTipSize(tri, 5.0f).id(), -1);
  EXPECT_EQ(R::TweenTipRadius(tri, Vec2(1, 5)).id(), -1);
  (void)R::TweenTipSize(pent, 40.0f);
  (void)R::TweenTipRadius(hex, 12.0f);
  // Five frames are half of 0.5 s, so the tip size stands midway between 20 and 40.
  Frames(5);
  EXPECT_NEAR(pent->pentagon().tipSize, 30, 1e-4f);
  EXPECT_NEAR(hex->hexagon().tipRadius.x, 7, 1e-4f) << "from the first component";
  EXPECT_NEAR(hex->hexagon().tipRadius.y, 7, 1e-4f) << "both components written";
  Frames(5);
  EXPECT_FLOAT_EQ(pent->pentagon().tipSize, 40);
}

TEST_F(RoundedTweens, RangeFormsWriteTheirStartAtTheFirstStepAndDurationsDiffer) {
  auto* img = Make<BasicShapeImage>(DrawShape::Circle);
  // 99 lies far from the range 10..20. A tween starting from it would read about 91 after one
  // frame instead of 11.
  img->strokeWidth = 99;
  TweenDescr stroke = R::TweenStroke(img, Vec2(10, 20));
  TweenDescr color = R::TweenColor(img, Color::Black());
  TweenDescr fill = R::TweenFill(img, 0.0f);
  EXPECT_FLOAT_EQ(stroke.duration(), 0.5f);
  EXPECT_FLOAT_EQ(color.duration(), 1.0f);
  EXPECT_FLOAT_EQ(fill.duration(), 1.0f);
  Frames(1);
  EXPECT_NEAR(img->strokeWidth, 11, 1e-4f) << "started at range.x, not at the stroke the image had";
  // At 0.5 s the stroke has finished, while the colour tween is only halfway through its one
  // second.
  Frames(9);
  EXPECT_FLOAT_EQ(img->strokeWidth, 20);
  EXPECT_FALSE(stroke.IsActive());
  EXPECT_TRUE(color.IsActive());
}

TEST_F(RoundedTweens, OutlineColourStartsFromTheGraphicColour) {
  auto* img = Make<ShapeImage>(DrawShape::Rectangle);
  // The two colours differ in green, which tells the starts apart. White fading to black has green
  // 0.9 after a tenth of the time, whereas red fading to black would have 0 throughout.
  img->color = Color::White();
  img->outlineColor = Color(1, 0, 0, 1);
  TweenDescr d = R::TweenOutline(img, Color::Black());
  EXPECT_FLOAT_EQ(d.duration(), 0.5f);
  Frames(1);
  EXPECT_NEAR(img->outlineColor.g, 0.9f, 1e-4f) << "white fading, not red";
  Frames(9);
  EXPECT_EQ(img->outlineColor, Color::Black());
}

TEST_F(RoundedTweens, GradientMovesItsFirstKeyThenItsLastKey) {
  auto* img = Make<ShapeImage>(DrawShape::Rectangle);
  GradientEffect g = img->gradientEffect();
  g.enabled = true;
  // The first key goes from red to green and the last from blue to white, so each half of the
  // sequence changes channels that can be read separately.
  g.gradient.colorKeys = {{Color(1, 0, 0, 1), 0}, {Color(0, 0, 1, 1), 1}};
  img->SetGradientEffect(g);
  Gradient to;
  to.colorKeys = {{Color(0, 1, 0, 1), 0}, {Color(1, 1, 1, 1), 1}};
  TweenSequence seq = R::TweenGradient(img, to);
  ASSERT_TRUE(seq);
  // The readers fetch the effect from the image on each call, so they see what the tween has
  // written since and not an earlier copy.
  auto first = [&] { return img->gradientEffect().gradient.colorKeys.front().color; };
  auto last = [&] { return img->gradientEffect().gradient.colorKeys.back().color; };
  Frames(5);
  EXPECT_NEAR(first().r, 0.5f, 1e-4f);
  EXPECT_NEAR(first().g, 0.5f, 1e-4f);
  EXPECT_EQ(last(), Color(0, 0, 1, 1)) << "the second half waits for the first";
  // This completes the first half-second. The last key begins to move only in the frames after it.
  Frames(5);
  EXPECT_EQ(first(), Color(0, 1, 0, 1));
  Frames(5);
  EXPECT_NEAR(last().r, 0.5f, 1e-4f);
  // The second part has to build on the gradient as it now stands. If it wrote back a copy taken
  // at the call, the first key would turn red again.
  EXPECT_EQ(first(), Color(0, 1, 0, 1)) << "the second half keeps what the first wrote";
  Frames(5);
  EXPECT_EQ(last(), Color::White());
}

TEST_F(RoundedTweens, GradientWithAnEmptyKeyListStartsNothing) {
  auto* img = Make<ShapeImage>(DrawShape::Rectangle);
  GradientEffect g = img->gradientEffect();
  Gradient empty;
  empty.colorKeys.clear();
  // The target has no colour keys here; in the next case the image's own list is the empty one.
  // Either way there is no first or last key to move, and the returned sequence tests false.
  EXPECT_FALSE(R::TweenGradient(img, empty));
  g.gradient.colorKeys.clear();
  img->SetGradientEffect(g);
  EXPECT_FALSE(R::TweenGradient(img, Gradient{}));
  EXPECT_FALSE(R::TweenGradient(nullptr, Gradient{}));
}

// The full image draws a star here, yet its radius tween writes the circle settings: unlike the
// corner radius, the radius does not follow the drawn shape. The tweens overlap in time, and each
// must leave the settings of the others alone.
TEST_F(RoundedTweens, RadiusInsetOffsetAndRotationWriteTheirOwnSettings) {
  auto* full = Make<ShapeImage>(DrawShape::NStarPolygon);
  auto* basic = Make<BasicShapeImage>(DrawShape::Circle);
  basic->circleRadius = 10;
  (void)R::TweenRadius(full, Vec2(0, 100));
  (void)R::TweenRadius(basic, 30.0f);
  (void)R::TweenInset(full, 0.0f);  // from the default 0.5
  (void)R::TweenOffset(full, Vec2(10, -10));
  (void)R::TweenRotation(full, 90.0f);
  // All five are halfway: radius 0 to 100 gives 50, 10 to 30 gives 20, inset 0.5 to 0 gives 0.25,
  // offset x 0 to 10 gives 5 and rotation 0 to 90 gives 45.
  Frames(5);
  EXPECT_NEAR(full->circle().radius, 50, 1e-3f);
  EXPECT_NEAR(basic->circleRadius, 20, 1e-3f);
  EXPECT_NEAR(full->nStarPolygon().inset, 0.25f, 1e-4f);
  EXPECT_NEAR(full->nStarPolygon().offset.x, 5, 1e-4f);
  EXPECT_NEAR(full->rotation, 45, 1e-3f);
}

}  // namespace
}  // namespace sm
