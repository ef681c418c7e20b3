// Deformer tweens: the `to` form starts where the parameter stands, the `range` form writes its start at the first
// step, setter members keep the deformer's limits while field members store the value, and ForceUpdate shows the
// parameters in the same frame.
#include "PelluxRunTime/tween/tween_ext_deform.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/renderer.h"
#include "platform/services/deformable.h"
#include "platform/services/deformers_axial.h"
#include "platform/services/deformers_shape.h"
#include "platform/services/deformers_wave.h"

namespace sm {
namespace {

// A single object carries the deformers that a test adds, and each test moves time forward by
// hand, so a value can be read at an exact moment of its tween.
struct TweenExtDeformTest : ::testing::Test {
  World world{WorldSettings{.inMemorySettings = true}};
  // Members are initialised in the order they are declared, so `world` has to stay above `obj`,
  // whose initialiser calls it.
  Object* obj = world.CreateObject("deformed");
  // 1/64 is exact in binary, so frames add up without rounding error: 16 of them are exactly 0.25
  // s and 32 exactly 0.5 s.
  static constexpr float DT = 1.0f / 64;

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(DT);
  }
};

TEST_F(TweenExtDeformTest, TweenTopOnABulgeReadsThreeQuartersHalfwayThroughItsHalfSecond) {
  auto* bulge = obj->AddComponent<BulgeDeformer>();
  // The midpoint below depends on this default: 0.5 + (1.0 - 0.5) * 0.5 = 0.75.
  ASSERT_EQ(bulge->top, 0.5f);
  TweenDescr d = TweenExtDeform::TweenTop(bulge, 1.0f).SetEase(EaseType::Linear);
  EXPECT_EQ(d.duration(), 0.5f);
  EXPECT_EQ(d.owner(), obj->transform());
  Frames(16);  // 0.25 s
  EXPECT_NEAR(bulge->top, 0.75f, 1e-5f);
  Frames(16);
  EXPECT_NEAR(bulge->top, 1.0f, 1e-5f);
}

TEST_F(TweenExtDeformTest, ARangeFormWritesItsStartAtTheFirstStepWhateverTheParameterWas) {
  auto* wave = obj->AddComponent<WaveDeformer>();
  // 7 lies outside the range 0..2, so a tween that started from the current value would be
  // noticed.
  wave->speed = 7;
  TweenExtDeform::TweenSpeed(wave, Vec2(0, 2)).SetEase(EaseType::Linear);
  EXPECT_EQ(wave->speed, 7.0f) << "nothing is written before the first step";
  // A step of zero length lets the tween write its start without using up any of its time. The 16
  // frames after it are therefore exactly half of the tween, which gives 1.0.
  world.Step(0);
  EXPECT_EQ(wave->speed, 0.0f);
  Frames(16);
  EXPECT_NEAR(wave->speed, 1.0f, 1e-5f);

  // TweenFactor's range form is its `to` form given a start value.
  auto* bend = obj->AddComponent<BendDeformer>();
  TweenExtDeform::TweenFactor(bend, Vec2(0.2f, 0.6f)).SetEase(EaseType::Linear);
  world.Step(0);
  EXPECT_NEAR(bend->factor, 0.2f, 1e-6f);
  Frames(16);
  EXPECT_NEAR(bend->factor, 0.4f, 1e-5f);
}

// Each case tweens one parameter to an out-of-limits value and reads where it ended.
TEST_F(TweenExtDeformTest, SetterMembersKeepTheLimitsAndFieldMembersStoreTheValue) {
  auto* bend = obj->AddComponent<BendDeformer>();
  auto* wave = obj->AddComponent<WaveDeformer>();
  auto* ripple = obj->AddComponent<RippleDeformer>();
  auto* twist = obj->AddComponent<TwistDeformer>();
  auto* taper = obj->AddComponent<TaperDeformer>();
  auto* magnet = obj->AddComponent<MagnetDeformer>();
  auto* squash = obj->AddComponent<SquashAndStretchDeformer>();
  auto* cube = obj->AddComponent<CubifyDeformer>();
  // `start` is a function, so a tween begins only when its case is reached. That keeps the two
  // cases on `bend` from running at the same time.
  struct Case {
    const char* what;
    std::function<TweenDescr()> start;
    std::function<float()> read;
    float expected;
  };
  // The lambdas capture the deformer pointers by reference, so the table must not outlive this
  // test body. Targets lie outside the limits on purpose: a top of -3 has to stop at the bend's
  // bottom, 0, while an angle of 720 has to arrive unchanged.
  const Case cases[] = {
      {"factor (setter, 0..1)", [&] { return TweenExtDeform::TweenFactor(bend, 4.0f); }, [&] { return bend->factor; },
       1},
      {"bend top (setter, not under bottom 0)", [&] { return TweenExtDeform::TweenTop(bend, -3.0f); },
       [&] { return bend->top; }, 0},
      {"bend angle (field)", [&] { return TweenExtDeform::TweenAngle(bend, 720.0f); }, [&] { return bend->angle; },
       720},
      {"wave steepness (setter, 0..1)", [&] { return TweenExtDeform::TweenSteepness(wave, 3.0f); },
       [&] { return wave->steepness; }, 1},
      {"wave offset (field)", [&] { return TweenExtDeform::TweenOffset(wave, -9.0f); }, [&] { return wave->offset; },
       -9},
      {"ripple outer radius (setter, not under inner 0)",
       [&] { return TweenExtDeform::TweenOuterRadius(ripple, -1.0f); }, [&] { return ripple->outerRadius; }, 0},
      {"ripple amplitude (field)", [&] { return TweenExtDeform::TweenAmplitude(ripple, -2.0f); },
       [&] { return ripple->amplitude; }, -2},
      {"twist bottom (setter, not over top 0.5)", [&] { return TweenExtDeform::TweenBottom(twist, 5.0f); },
       [&] { return twist->bottom; }, 0.5f},
      {"twist end angle (field)", [&] { return TweenExtDeform::TweenEndAngle(twist, 400.0f); },
       [&] { return twist->endAngle; }, 400},
      {"taper curvature (field)", [&] { return TweenExtDeform::TweenCurvature(taper, -4.0f); },
       [&] { return taper->curvature; }, -4},
      {"magnet falloff (setter, ≥ 0)", [&] { return TweenExtDeform::TweenFalloff(magnet, -2.0f); },
       [&] { return magnet->falloff; }, 0},
      {"squash curvature (setter, ≥ 0)", [&] { return TweenExtDeform::TweenCurvature(squash, -1.0f); },
       [&] { return squash->curvature; }, 0},
      {"cubify width (field)", [&] { return TweenExtDeform::TweenWidth(cube, -1.0f); }, [&] { return cube->width; },
       -1},
  };
  for (const Case& c : cases) {
    TweenDescr d = c.start();
    // Without this check, a tween that never started would show up only as a wrong number, or not
    // at all where the parameter already held the expected value.
    ASSERT_TRUE(d.IsActive()) << c.what;
    // 40 frames are 0.625 s, enough for a half-second tween to finish before the value is read.
    Frames(40);
    EXPECT_FLOAT_EQ(c.read(), c.expected) << c.what;
  }
}

TEST_F(TweenExtDeformTest, ATweenOutlivingItsDeformerWritesNothingAndANullDeformerStartsNothing) {
  auto* bend = obj->AddComponent<BendDeformer>();
  TweenDescr d = TweenExtDeform::TweenAngle(bend, 90.0f);
  // The deformer goes before the first step, so each write the tween attempts comes after its
  // target was destroyed.
  world.Destroy(bend);
  Frames(2);
  EXPECT_EQ(d.IsActive(), true) << "the tween belongs to the object, which stays";
  // Together with the two frames above this makes 42 frames, about 0.66 s. Nothing is compared
  // afterwards; the test passes by running through without a crash.
  Frames(40);
  // The cast gives the null pointer a deformer type, which a bare nullptr would not have.
  EXPECT_FALSE(TweenExtDeform::TweenAngle(static_cast<BendDeformer*>(nullptr), 1.0f).IsActive());
  TweenExtDeform::ForceUpdate(nullptr);
}

TEST_F(TweenExtDeformTest, ForceUpdateShowsTheCurrentParametersInTheSameFrame) {
  obj->AddComponent<MeshRenderer>();
  auto* d = obj->AddComponent<Deformable>();
  d->source = DeformSource::Cylinder;
  d->size = {0.2f, 2, 0.2f};
  d->segments = 20;
  auto* bend = obj->AddComponent<BendDeformer>();
  bend->bottom = 0;
  bend->top = 1;
  // The frame runs before the passes are counted, so the one extra pass expected below comes from
  // ForceUpdate and not from the first build of the mesh.
  Frames(1);
  int passes = d->passCount();
  bend->angle = 90;
  TweenExtDeform::ForceUpdate(d);
  EXPECT_EQ(d->passCount(), passes + 1);
  // Both maxima start far below any coordinate of this small mesh, so the first vertex replaces
  // them.
  float highest = -1e9f, right = -1e9f;
  for (Vec3 p : d->deformable().mesh()->positions) {
    highest = std::max(highest, p.y);
    right = std::max(right, p.x);
  }
  // Bending a length of 1 by 90 degrees gives a quarter circle of radius 1 / (pi / 2), about
  // 0.637. The axis then ends about 0.637 up and 0.637 to the side, and half the 0.2 thickness
  // brings the highest point to about 0.737. Unbent, the top would stand near 1.
  EXPECT_LT(highest, 0.75f) << "already bent, before any frame";
  EXPECT_GT(right, 0.6f);
}

}  // namespace
}  // namespace sm
