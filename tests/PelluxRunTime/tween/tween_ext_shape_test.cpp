// Vector-shape tweens (TweenExtShape).
#include "PelluxRunTime/tween/tween_ext_shape.h"

#include <gtest/gtest.h>

#include <numbers>

#include "platform/core/world.h"
#include "platform/render/shapes.h"

namespace sm {
namespace {

// 90 degrees in radians, the unit in which the disc stores its arc angles.
constexpr float HALF_PI = std::numbers::pi_v<float> / 2;

// Tests add a shape to a new object, start a tween and read the shape's field after a known number
// of frames. The step of 0.125 s is exact in binary, so frame times add up without rounding error.
struct ShapeTweens : ::testing::Test {
  World world{WorldSettings{.inMemorySettings = true}};
  /// Frames of 0.125 s: two are half of a 0.5-second tween.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(0.125f);
  }
};

// Every float member, in both forms: the property is 1 before the tween; `to` 3, `range` (10, 20).
// clang-format off
#define FLOAT_ROW(Shape, field, Fn)                                                          \
  {#Shape "." #field " (" #Fn ")", [](Object* o, bool range) {                               \
     auto* s = o->AddComponent<Shape>();                                                      \
     s->field = 1;                                                                            \
     TweenDescr d = range ? TweenExtShape::Fn(s, Vec2(10, 20)) : TweenExtShape::Fn(s, 3.0f);  \
     return std::pair<TweenDescr, float*>(d, &s->field);                                      \
   }}
// clang-format on

TEST_F(ShapeTweens, EveryFloatPropertyTweensFromItsValueOrAcrossItsRangeForHalfASecond) {
  // `start` returns the descriptor together with the address of the tweened float, so one loop can
  // check fields of different shapes. The row lambdas capture nothing and therefore convert to
  // plain function pointers.
  struct Row {
    const char* what;
    std::pair<TweenDescr, float*> (*start)(Object*, bool range);
  } rows[] = {
      FLOAT_ROW(LineShape, dashOffset, TweenDashOffset), FLOAT_ROW(LineShape, thickness, TweenThick),
      FLOAT_ROW(DiscShape, radius, TweenRadius),         FLOAT_ROW(DiscShape, thickness, TweenThick),
      FLOAT_ROW(RectangleShape, thickness, TweenThick),  FLOAT_ROW(RectangleShape, cornerRadius, TweenRadius),
      FLOAT_ROW(RectangleShape, width, TweenWidth),      FLOAT_ROW(RectangleShape, height, TweenHeight),
      FLOAT_ROW(SphereShape, radius, TweenRadius),       FLOAT_ROW(TorusShape, thickness, TweenThick),
      FLOAT_ROW(TorusShape, radius, TweenRadius),        FLOAT_ROW(ConeShape, radius, TweenRadius),
      FLOAT_ROW(ConeShape, length, TweenLength),
  };
  for (const Row& row : rows) {
    for (bool range : {false, true}) {
      SCOPED_TRACE(std::string(row.what) + (range ? " range" : " to"));
      // Each form gets its own object, so the second round starts from 1 again and not from where
      // the first one ended.
      Object* o = world.CreateObject("shape");
      auto [d, value] = row.start(o, range);
      EXPECT_FLOAT_EQ(d.duration(), 0.5f);
      EXPECT_EQ(d.owner(), o->transform());
      Frames(2);
      // Two frames are half the tween: 1 to 3 gives 2, and 10 to 20 gives 15 whatever the field
      // held before.
      EXPECT_NEAR(*value, range ? 15.0f : 2.0f, 1e-5f);
      Frames(2);
      EXPECT_NEAR(*value, range ? 20.0f : 3.0f, 1e-5f);
      EXPECT_FALSE(d.IsActive());
      // `value` points into the shape on this object, so the object may go only after the last
      // read.
      world.Destroy(o);
    }
  }
  // The disc's dash offset has only the `to` form.
  auto* disc = world.CreateObject("disc")->AddComponent<DiscShape>();
  disc->dashOffset = 1;
  // From 1 to 3, so two frames later it stands at 2.
  TweenExtShape::TweenDashOffset(disc, 3.0f);
  Frames(2);
  EXPECT_NEAR(disc->dashOffset, 2.0f, 1e-5f);
}
#undef FLOAT_ROW

TEST_F(ShapeTweens, TheRangeFormIgnoresTheCurrentValue) {
  auto* line = world.CreateObject("line")->AddComponent<LineShape>();
  line->thickness = 0.3f;
  TweenDescr d = TweenExtShape::TweenThick(line, Vec2(0, 0.1f));
  // UpdateNow writes the start at once, without waiting for a frame and without using up any of
  // the tween's time.
  d.UpdateNow();
  EXPECT_FLOAT_EQ(line->thickness, 0.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(line->thickness, 0.0f) << "the first step shows the start";
  // The first frame showed the start, but its 0.125 s was counted. After the second frame the
  // tween is at 0.25 of 0.5 s, halfway from 0 to 0.1.
  Frames(1);
  EXPECT_NEAR(line->thickness, 0.05f, 1e-6f) << "on the way up from 0, not down from 0.3";
}

TEST_F(ShapeTweens, ArcAnglesRunInDegreesAndAreStoredInRadians) {
  auto* disc = world.CreateObject("disc")->AddComponent<DiscShape>();
  // The stored angle already equals the target of 90 degrees. A start taken as 1.57 degrees,
  // without conversion, would make the arc jump back and grow again.
  disc->angRadiansEnd = HALF_PI;
  TweenExtShape::TweenAngleEnd(disc, 90.0f);
  // The value is checked after each frame because a wrong start would no longer show once the
  // tween has reached its end.
  for (int i = 0; i < 4; ++i) {
    Frames(1);
    EXPECT_NEAR(disc->angRadiansEnd, HALF_PI, 1e-5f) << "already at 90 degrees: it never moves";
  }

  // Halfway from 0 to 180 degrees is 90, which must be stored as pi / 2.
  TweenExtShape::TweenAngleStart(disc, Vec2(0, 180));
  Frames(2);
  EXPECT_NEAR(disc->angRadiansStart, HALF_PI, 1e-5f);
  // The range can also be given as two floats. It ends at 360 degrees, stored as 2 pi and not
  // wrapped round to 0.
  TweenExtShape::TweenAngleEnd(disc, 180.0f, 360.0f);
  Frames(4);
  EXPECT_NEAR(disc->angRadiansEnd, 2 * std::numbers::pi_v<float>, 1e-5f);
}

TEST_F(ShapeTweens, ColourTweensStartFromTheCurrentColours) {
  auto* rect = world.CreateObject("rect")->AddComponent<RectangleShape>();
  rect->color = Color(1, 1, 1, 1);
  rect->fillStart = Color(0, 0, 0, 1);
  rect->fillEnd = Color(1, 0, 0, 1);
  // Three tweens run on one shape at the same time, each on its own colour field, so none may
  // disturb the others.
  TweenExtShape::TweenColor(rect, Color(0, 0, 1, 1));
  TweenExtShape::TweenFillStart(rect, Color(0, 1, 0, 0));
  TweenExtShape::TweenFillEnd(rect, Color(1, 1, 1, 1));
  Frames(2);
  EXPECT_EQ(rect->color, Color(0.5f, 0.5f, 1, 1));
  EXPECT_EQ(rect->fillStart, Color(0, 0.5f, 0, 0.5f));
  EXPECT_EQ(rect->fillEnd, Color(1, 0.5f, 0.5f, 1));

  auto* sphere = world.CreateObject("sphere")->AddComponent<SphereShape>();
  sphere->color = Color(0.2f, 0.4f, 0.6f, 1);
  // Only the alpha has a target here; red, green and blue must come out as they were set.
  TweenExtShape::TweenAlpha(sphere, 0.0f);
  Frames(2);
  EXPECT_EQ(sphere->color, Color(0.2f, 0.4f, 0.6f, 0.5f));
}

TEST_F(ShapeTweens, TheAlphaRangeTweenDrivesOnlyTheAlphaWhileAnotherTweenChangesTheColour) {
  auto* disc = world.CreateObject("disc")->AddComponent<DiscShape>();
  // This tween has alpha 1 at both ends. The alpha tween is started after it, and its value is the
  // one that must remain: 0.5 halfway and 0 at the end.
  TweenExtShape::TweenColor(disc, Color(1, 0, 0, 1), Color(0, 0, 1, 1));
  // If this tween wrote a whole colour remembered from its start, it would undo the change from
  // red to blue. The expected (0.5, 0, 0.5) halfway shows that it leaves those channels alone.
  TweenExtShape::TweenAlpha(disc, Vec2(1, 0));
  Frames(2);
  EXPECT_EQ(disc->color, Color(0.5f, 0, 0.5f, 0.5f));
  Frames(2);
  EXPECT_EQ(disc->color, Color(0, 0, 1, 0));
}

TEST_F(ShapeTweens, AShapeRemovedFromALiveObjectIsNoLongerWritten) {
  Object* o = world.CreateObject("disc");
  auto* disc = o->AddComponent<DiscShape>();
  TweenDescr d = TweenExtShape::TweenRadius(disc, 5.0f);
  // The shape is removed before any frame, so the tween never gets to write to it while it exists.
  world.Destroy(disc);
  Frames(2);  // would write through a dangling pointer if the tween held the disc raw
  EXPECT_TRUE(d.IsActive()) << "the tween belongs to the object, which lives on";
  EXPECT_EQ(TweenExtShape::TweenRadius(static_cast<DiscShape*>(nullptr), 1.0f).id(), -1);
}

// Every range form shows range.x at its first step, whatever the property held, and still ends on time.
TEST_F(ShapeTweens, EveryRangeFormShowsItsStartAtTheFirstStep) {
  using Start = TweenDescr (*)(Object*, Vec2);
  using Read = float (*)(Object*);
  // `read` takes the object and not a field address, because some rows convert or pick out part of
  // the stored value.
  struct Row {
    const char* what;
    Start start;
    Read read;
  };
// `expr` is evaluated with `s` naming the shape that `Fn` was started on, found again through
// GetComponent. Each object must therefore carry just the one shape added here.
#define RANGE_ROW(Shape, Fn, expr)                                                          \
  Row {                                                                                     \
    #Shape "." #Fn, [](Object* o, Vec2 r) { return TweenExtShape::Fn(o->AddComponent<Shape>(), r); }, \
        [](Object* o) { const Shape* s = o->GetComponent<Shape>(); return expr; }          \
  }
  // The two angle rows turn radians back into degrees (180 / pi is about 57.29578), so every row
  // can share the same expected numbers.
  const Row rows[] = {
      RANGE_ROW(LineShape, TweenDashOffset, s->dashOffset),
      RANGE_ROW(LineShape, TweenThick, s->thickness),
      RANGE_ROW(DiscShape, TweenRadius, s->radius),
      RANGE_ROW(DiscShape, TweenThick, s->thickness),
      RANGE_ROW(DiscShape, TweenAngleStart, s->angRadiansStart * 57.29578f),
      RANGE_ROW(DiscShape, TweenAngleEnd, s->angRadiansEnd * 57.29578f),
      RANGE_ROW(RectangleShape, TweenThick, s->thickness),
      RANGE_ROW(RectangleShape, TweenRadius, s->cornerRadius),
      RANGE_ROW(RectangleShape, TweenWidth, s->width),
      RANGE_ROW(RectangleShape, TweenHeight, s->height),
      RANGE_ROW(SphereShape, TweenRadius, s->radius),
      RANGE_ROW(TorusShape, TweenThick, s->thickness),
      RANGE_ROW(TorusShape, TweenRadius, s->radius),
      RANGE_ROW(ConeShape, TweenRadius, s->radius),
      RANGE_ROW(ConeShape, TweenLength, s->length),
      RANGE_ROW(LineShape, TweenAlpha, s->color.a),
  };
#undef RANGE_ROW
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Object* o = world.CreateObject("shape");
    // Both ends lie within 0..1, which suits the alpha row as well as the lengths and angles.
    TweenDescr d = row.start(o, Vec2(0.25f, 0.75f));
    Frames(1);
    EXPECT_NEAR(row.read(o), 0.25f, 1e-6f);
    Frames(1);
    // Two frames are 0.25 of 0.5 s: 0.25 + 0.5 * 0.5 = 0.5. If the first frame's time were lost,
    // this would read 0.375.
    EXPECT_NEAR(row.read(o), 0.5f, 1e-5f) << "the first frame's time still counts";
    Frames(2);
    EXPECT_NEAR(row.read(o), 0.75f, 1e-5f);
    EXPECT_FALSE(d.IsActive());
    world.Destroy(o);
  }
}

}  // namespace
}  // namespace sm
