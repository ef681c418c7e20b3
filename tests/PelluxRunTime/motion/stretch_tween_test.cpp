/*
 * Checks stretches played over time, first through StretchTween, which is bound to an object in
 * code, then through the TweenStretch component, which is set up by fields and played. Both
 * remember a rest scale, and most of the numbers here depend on whether a stretch is measured from
 * that scale or from the current one. The tests step a headless world in 0.02 s frames and usually
 * run a little past a tween's duration, so that its last value has been written before it is
 * compared.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PelluxRunTime/motion/scale_util.h"
#include "PelluxRunTime/motion/stretch_tween.h"
#include "PelluxRunTime/motion/tween_stretch.h"
#include "platform/tween/tween_engine.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

using Axis = StretchTween::Axis;

void ExpectVec(Vec3 got, Vec3 want, const char* what) {
  EXPECT_NEAR(glm::length(got - want), 0, 1e-4f)
      << what << ": got (" << got.x << ", " << got.y << ", " << got.z << "), want (" << want.x << ", " << want.y
      << ", " << want.z << ")";
}

struct StretchTest : ::testing::Test {
  World world{test::Headless()};
  Object* cube = world.CreateObject("cube");
  Transform* t = cube->transform();
  void Seconds(float s) {
    for (int i = 0, n = int(std::lround(s / 0.02f)); i < n; ++i) world.Step(0.02f);
  }
};

// A pair names the stretched axis first and the axis that gives way second. Locking y while x
// stretches leaves z to give way, hence XZ. Locking nothing, or the stretched axis itself, gives
// the plain single axis.
TEST(StretchTweenLocks, LockTable) {
  struct Row {
    Axis stretched, lock, want;
  };
  const Row rows[] = {
      {Axis::X, Axis::NONE, Axis::X}, {Axis::X, Axis::X, Axis::X}, {Axis::X, Axis::Y, Axis::XZ},
      {Axis::X, Axis::Z, Axis::XY},   {Axis::Y, Axis::NONE, Axis::Y}, {Axis::Y, Axis::X, Axis::YZ},
      {Axis::Y, Axis::Z, Axis::YX},   {Axis::Z, Axis::Z, Axis::Z},    {Axis::Z, Axis::X, Axis::ZY},
      {Axis::Z, Axis::Y, Axis::ZX},
  };
  for (const Row& r : rows)
    EXPECT_EQ(StretchTween::ForLock(r.stretched, r.lock), r.want) << int(r.stretched) << " locked " << int(r.lock);
  // A default-made stretch has a zero rest scale, while one made by LockZ begins at one.
  StretchTween never;
  EXPECT_EQ(never.orgScale, Vec3(0));
  EXPECT_EQ(StretchTween::LockZ().orgScale, Vec3(1));
  EXPECT_EQ(StretchTween::LockZ().lockAxis, Axis::Z);
}

TEST_F(StretchTest, LockedOnZStretchesXAgainstY) {
  StretchTween st = StretchTween::LockZ();
  st.BindTo(cube);
  TweenDescr d = st.TweenToX(2);
  EXPECT_FLOAT_EQ(d.duration(), 1);
  Seconds(1.1f);
  ExpectVec(t->localScale(), {2, 0.5f, 1}, "TweenToX");
  TweenDescr back = st.Recover();
  EXPECT_FLOAT_EQ(back.duration(), 0.1f);
  // Three frames are 0.06 s of the 0.1 s recovery, so x must still be above 1; three more pass its
  // end.
  Seconds(0.06f);
  EXPECT_GT(t->localScale().x, 1.01f) << "still on its way";
  Seconds(0.06f);
  ExpectVec(t->localScale(), {1, 1, 1}, "Recover");
}

TEST_F(StretchTest, AnUnboundStretchStartsNothing) {
  StretchTween st(Axis::NONE);
  // An id of -1 marks a descriptor with no tween behind it, so callers get something they can
  // query even when nothing was bound.
  EXPECT_EQ(st.TweenTo(2, Axis::X).id(), -1);
  EXPECT_EQ(st.TweenByXY(2).id(), -1);
  EXPECT_EQ(st.Recover().id(), -1);
  st.Reset();
  TweenEngine* e = TweenEngine::Current();
  // There may be no engine at all if nothing has asked for one, which counts as no live tweens.
  EXPECT_TRUE(!e || e->liveCount() == 0);
  st.BindTo(cube);
  st.Destroy();
  EXPECT_EQ(st.TweenToY(2).id(), -1) << "unbound again";
  EXPECT_NE(world.Find("cube"), nullptr) << "the object is untouched";
}

TEST_F(StretchTest, ByTweensMeasureFromTheRestScale) {
  // Set before BindTo, so that this becomes the rest scale which Reset returns to at the end.
  t->SetLocalScale({1, 2, 4});
  StretchTween st(Axis::NONE);
  st.BindTo(cube);
  float root2 = std::sqrt(2.0f);
  st.TweenByY(2);
  Seconds(1.1f);
  // Twice the resting y is 4, and the volume of 8 leaves sqrt(8 / 4) = sqrt(2) for x and z.
  ExpectVec(t->localScale(), {root2, 4, root2}, "first by");
  st.TweenByY(2);
  Seconds(1.1f);
  ExpectVec(t->localScale(), {root2, 4, root2}, "the same target: no compounding");
  st.TweenByXY(2);
  Seconds(1.1f);
  // From rest, x becomes 1 * 2 = 2 and y gives way to 2 / 2 = 1. Measured from the previous
  // result, x would have been 2 * sqrt(2).
  ExpectVec(t->localScale(), {2, 1, 4}, "a by-pair from the rest scale (1, 2, 4)");
  st.TweenToY(8);
  Seconds(1.1f);
  // The current scale (2, 1, 4) has a volume of 8, so y at 8 leaves 1 for x and for z.
  ExpectVec(t->localScale(), {1, 8, 1}, "a to-tween starts from where the scale is");
  st.Reset();
  ExpectVec(t->localScale(), {1, 2, 4}, "Reset");
}

TEST_F(StretchTest, NoneTweensToTheScaleItHas) {
  t->SetLocalScale({1, 2, 3});
  TweenDescr d = ScaleUtil::TweenStretchTo(*t, 2, Axis::NONE);
  EXPECT_TRUE(d.IsActive());
  EXPECT_FLOAT_EQ(d.duration(), 1);
  Seconds(0.5f);
  ExpectVec(t->localScale(), {1, 2, 3}, "mid-way");
  // Starts while the first tween still has half a second to run, and its goal must win: z goes to
  // 2, x gives way to 1 * 3 / 2 = 1.5 and y stays.
  ScaleUtil::TweenStretchTo(*t, 2, Axis::ZX);
  Seconds(1.1f);
  ExpectVec(t->localScale(), {1.5f, 2, 2}, "a pair uses the 2D rule");
}

// ---- TweenStretch ----------------------------------------------------------------------------------------------

struct TweenStretchTest : StretchTest {
  TweenStretch* ts = cube->AddComponent<TweenStretch>();
  TweenStretchTest() { world.Step(0.02f); }  // starts: the rest scale is taken
};

TEST_F(TweenStretchTest, EditsKeepTheAxesConsistent) {
  // The setters work out tweenAxis again after each edit, and the latest edit wins: when lock and
  // stretch meet on one axis, the older setting gives way. The order of these calls therefore
  // matters, as each starts from what the last one left.
  ts->SetLockAxis(TweenStretch::AxisLock::X);
  EXPECT_EQ(ts->stretchAxis, TweenStretch::Axis3::Y) << "locking the stretched axis moves the stretch";
  EXPECT_EQ(ts->tweenAxis, Axis::YZ);
  ts->SetLockAxis(TweenStretch::AxisLock::Y);
  EXPECT_EQ(ts->stretchAxis, TweenStretch::Axis3::X);
  EXPECT_EQ(ts->tweenAxis, Axis::XZ);
  ts->SetLockAxis(TweenStretch::AxisLock::Z);
  ts->SetStretchAxis(TweenStretch::Axis3::Z);
  EXPECT_EQ(ts->lockAxis, TweenStretch::AxisLock::NONE) << "stretching the locked axis clears the lock";
  EXPECT_EQ(ts->tweenAxis, Axis::Z);
  EXPECT_FALSE(ts->hasLockAxis());
}

TEST_F(StretchTest, TheDefaultPlaysAOneSecondTweenThatChangesNothing) {
  t->SetLocalScale({1, 2, 3});
  auto* ts = cube->AddComponent<TweenStretch>();
  world.Step(0.02f);
  ts->Play();
  // No setter has been called, so tweenAxis is still NONE and the tween runs for its full time
  // towards the scale it started from.
  TweenDescr d = ts->mainTween.tween();
  ASSERT_TRUE(d.IsActive());
  EXPECT_FLOAT_EQ(d.duration(), 1);
  EXPECT_EQ(d.ease(), EaseType::EaseOutElastic);
  EXPECT_FLOAT_EQ(d.overshoot(), 2);
  Seconds(0.5f);
  ExpectVec(t->localScale(), {1, 2, 3}, "tweenAxis NONE");
}

TEST_F(TweenStretchTest, LockedToTween) {
  ts->SetStretchAxis(TweenStretch::Axis3::Y);
  ts->SetLockAxis(TweenStretch::AxisLock::Z);
  ts->type = TweenStretch::Type::To_B;
  ts->b = 2;
  ts->easeType = EaseType::EaseOutBack;
  EXPECT_EQ(ts->tweenAxis, Axis::YX);
  ts->Play();
  EXPECT_FLOAT_EQ(ts->mainTween.tween().overshoot(), 1) << "the overshoot setting is for elastic eases only";
  Seconds(1.1f);
  // The x-y face of the unit cube is 1, so y at 2 leaves x at 0.5, and the locked z stays at 1.
  ExpectVec(t->localScale(), {0.5f, 2, 1}, "To_B");
}

TEST_F(TweenStretchTest, StartValueSnapsThenTheByTweenLeavesFromTheRestScale) {
  ts->SetStretchAxis(TweenStretch::Axis3::X);
  ts->type = TweenStretch::Type::A_By_B;
  ts->a = 3;
  ts->b = 0.5f;
  ts->easeType = EaseType::Linear;
  ts->time = 0.5f;
  ts->Play();
  // With a volume of 1, x at 3 leaves sqrt(1 / 3) for y and z, and x at 0.5 leaves sqrt(2). Had
  // the second stretch been measured from the snapped scale, x would end at 1.5.
  float third = std::sqrt(1 / 3.0f), root2 = std::sqrt(2.0f);
  ExpectVec(t->localScale(), {3, third, third}, "snapped at once");
  EXPECT_FLOAT_EQ(ts->mainTween.tween().duration(), 0.5f);
  Seconds(0.6f);
  ExpectVec(t->localScale(), {0.5f, root2, root2}, "the rest scale stretched by 0.5");
}

TEST_F(TweenStretchTest, SkipCancelAndReplay) {
  ts->SetStretchAxis(TweenStretch::Axis3::X);
  ts->type = TweenStretch::Type::To_B;
  ts->b = 4;
  ts->Play();
  Seconds(0.2f);
  ts->Skip();
  ExpectVec(t->localScale(), {4, 0.5f, 0.5f}, "Skip ends at the stretch");
  EXPECT_FALSE(ts->mainTween.isTweening());
  ts->Play();
  Seconds(0.2f);
  ts->Play();  // restarts from the rest scale, not from where the first play was
  ExpectVec(t->localScale(), {1, 1, 1}, "replay");
  Seconds(0.2f);
  ts->Cancel();
  ExpectVec(t->localScale(), {1, 1, 1}, "Cancel");
  // Runs longer than the cancelled tween had left, so a tween that was still alive would show up
  // as a changed scale.
  Seconds(1);
  ExpectVec(t->localScale(), {1, 1, 1}, "nothing runs after Cancel");
}

// Play can come before the component has had a frame to take its rest scale. It must then take the
// current scale itself, since going back to an unset rest scale of zero would make the object
// vanish.
TEST_F(StretchTest, PlayedBeforeItsFirstFrameItRestsAtTheScaleItHas) {
  t->SetLocalScale({2, 2, 2});
  auto* fresh = cube->AddComponent<TweenStretch>();
  fresh->Play();
  ExpectVec(t->localScale(), {2, 2, 2}, "not collapsed to a zero rest scale");
  EXPECT_EQ(fresh->orgScale, Vec3(2));
  Object* tmpl = world.CreateTemplate("template");
  auto* edited = tmpl->AddComponent<TweenStretch>();
  tmpl->transform()->SetLocalScale({3, 3, 3});
  edited->Play();
  EXPECT_FALSE(edited->mainTween.isTweening()) << "a template does not play";
}

}  // namespace
}  // namespace sm
