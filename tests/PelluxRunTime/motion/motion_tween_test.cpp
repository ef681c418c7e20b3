/*
 * Checks the spin and look-at tweens of GameUtil by stepping a headless world in fixed 0.02 s
 * frames and reading where the transform's axes point. Each test starts a tween, lets simulated
 * time pass and compares the heading or the axes with values worked out by hand. Time adds up
 * within a test, so an expectation depends on the Seconds calls before it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PelluxRunTime/motion/game_util.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

struct MotionTweenTest : ::testing::Test {
  World world{test::Headless()};
  Transform* t = world.CreateObject("t")->transform();
  void Seconds(float s) {
    // Rounds to the nearest whole frame: a float quotient need not be exact, and truncating one
    // that falls just short would lose a frame.
    for (int i = 0, n = int(std::lround(s / 0.02f)); i < n; ++i) world.Step(0.02f);
  }
  // Heading about +y in degrees, 0..360, from where the forward axis points.
  float Heading() const {
    Vec3 f = t->forward();
    float deg = std::atan2(f.x, f.z) * RAD2DEG;
    return deg < 0 ? deg + 360 : deg;
  }
};

TEST_F(MotionTweenTest, SpinTurnsOnceEasingInAndOutThenStops) {
  TweenDescr d = GameUtil::SpinY(*t, 1);
  EXPECT_FLOAT_EQ(d.duration(), 0.8f);
  EXPECT_EQ(d.ease(), EaseType::EaseInOutCubic);
  Seconds(0.1f);
  EXPECT_LT(Heading(), 10) << "a slow start: 1/8 of the time, 1/16 of the turn";
  Seconds(0.3f);
  EXPECT_NEAR(Heading(), 180, 0.5f) << "half the turn at half the time";
  Seconds(0.5f);
  EXPECT_FALSE(d.IsActive());
  // Heading could read just under 360 or just over 0 after a full turn, so the angle to the
  // identity is measured.
  EXPECT_NEAR(math::Angle(t->rotation(), math::IDENTITY), 0, 0.1f) << "one whole turn";
}

TEST_F(MotionTweenTest, AutoSpinTurnsSteadilyWithoutEnd) {
  TweenDescr d = GameUtil::AutoSpinY(*t, 1);
  EXPECT_EQ(d.ease(), EaseType::Linear);
  Seconds(0.2f);
  EXPECT_NEAR(Heading(), 90, 0.5f);
  Seconds(0.9f);  // 1.1 s: one and three eighths of a turn
  // At 0.8 s a turn, 1.1 s makes 495 degrees, and 495 - 360 = 135.
  EXPECT_NEAR(Heading(), 135, 0.5f);
  EXPECT_TRUE(d.IsActive());
}

TEST_F(MotionTweenTest, SpinFollowsTheLocalAxis) {
  t->SetLocalEulerAngles({0, 0, 90});  // local up is world -x
  GameUtil::SpinY(*t, 0.25f);
  Seconds(0.9f);
  EXPECT_NEAR(glm::length(t->up() - Vec3(-1, 0, 0)), 0, 1e-3f) << "the spin axis itself does not move";
  EXPECT_NEAR(glm::length(t->forward() - Vec3(0, 1, 0)), 0, 1e-3f)
      << "a quarter turn about local +y takes local +z to local +x, which is world +y";
}

TEST_F(MotionTweenTest, LookAtEndsWhereItWasAimedAtTheStart) {
  Transform* target = world.CreateObject("target")->transform();
  target->SetPosition({5, 0, 0});
  TweenDescr d = GameUtil::TweenLookAt(*t, target->position());
  EXPECT_FLOAT_EQ(d.duration(), 1);
  Seconds(0.5f);
  // Moves the target half way through; the end heading must still be +x, not -z.
  target->SetPosition({0, 0, -5});
  float mid = Heading();
  EXPECT_GT(mid, 0.5f);
  EXPECT_LT(mid, 89.5f);
  Seconds(0.6f);
  EXPECT_FALSE(d.IsActive());
  EXPECT_NEAR(glm::length(t->forward() - Vec3(1, 0, 0)), 0, 1e-4f);
}

}  // namespace
}  // namespace sm
