/*
 * Shakes an object's local position along chosen axes and checks when each axis starts, comes to
 * rest and when completion is reported. Each test sets the axis flags, calls Shake, steps the
 * world in 5 ms frames and then reads the position and the tween handles. Completion is seen only
 * as a log line, and the capture lasts for the whole test, so its counts add up unless it is
 * cleared.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PelluxRunTime/effects/vibrator.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

struct VibratorTest : ::testing::Test {
  // The members below are initialised from one another in this order, so the world has to come
  // first.
  World world{test::Headless()};
  Object* chest = world.CreateObject("chest");
  Transform* t = chest->transform();
  Vibrator* v = chest->AddComponent<Vibrator>();
  LogCapture log;
  static constexpr float DT = 0.005f;
  void Seconds(float s) {
    // Rounds to the nearest frame count, since a float quotient just under 57 would otherwise be
    // cut to 56.
    for (int i = 0, n = int(std::lround(s / DT)); i < n; ++i) world.Step(DT);
  }
};

// Each axis starts 0.02 s after the one before, so z runs from 0.04 s to 0.28 s. The report waits
// for the 0.24 s shake plus one more 0.06 s swing: 0.3 s.
TEST_F(VibratorTest, ThreeAxesStartStaggeredEndAtRestAndReportAfterOneMoreSwing) {
  t->SetLocalPosition({1, 2, 3});
  v->_x = v->_y = v->_z = true;
  v->Shake();
  Seconds(0.01f);
  Vec3 p = t->localPosition();
  EXPECT_NE(p.x, 1) << "x starts at once";
  EXPECT_EQ(p.y, 2);
  EXPECT_EQ(p.z, 3);
  Seconds(0.02f);  // 0.03 s
  EXPECT_NE(t->localPosition().y, 2) << "y starts at 0.02 s";
  EXPECT_EQ(t->localPosition().z, 3);
  Seconds(0.02f);  // 0.05 s
  EXPECT_NE(t->localPosition().z, 3) << "z starts at 0.04 s";
  Seconds(0.235f);  // 0.285 s
  EXPECT_NEAR(glm::length(t->localPosition() - Vec3(1, 2, 3)), 0, 1e-5f) << "every axis ended by 0.28 s, at rest";
  EXPECT_TRUE(v->shakeTweenZ.isNotTweening());
  EXPECT_EQ(log.Count("CompleteCallback"), 0);
  Seconds(0.02f);  // 0.305 s
  EXPECT_EQ(log.Count("CompleteCallback"), 1) << "the line comes at 0.3 s";
}

TEST_F(VibratorTest, ShakingAgainSnapsTheFirstShakeToRestAndRunsTheSecondInFull) {
  v->_x = true;
  world.clock().timeScale = 0;  // the shake ignores the time scale by default
  v->Shake();
  Seconds(0.1f);
  EXPECT_TRUE(v->shakeTweenX.isTweening());
  v->Shake();
  EXPECT_FLOAT_EQ(t->localPosition().x, 0) << "snapped to rest before the new shake";
  // This is 0.3 s after the first Shake, when its report would have been due. The second shake
  // ends at 0.34 s and reports at 0.4 s, so a surviving first report would make the final count
  // two.
  Seconds(0.2f);
  EXPECT_TRUE(v->shakeTweenX.isTweening()) << "the second shake has its own 0.24 s";
  Seconds(0.06f);
  EXPECT_TRUE(v->shakeTweenX.isNotTweening());
  EXPECT_FLOAT_EQ(t->localPosition().x, 0);
  Seconds(0.05f);
  EXPECT_EQ(log.Count("CompleteCallback"), 1) << "the first completion was dropped";
}

TEST_F(VibratorTest, OneAxisStartsAtOnceAndNoAxisShakesNothingButStillReports) {
  v->_y = true;
  v->Shake();
  Seconds(0.01f);
  EXPECT_NE(t->localPosition().y, 0);
  Seconds(0.285f);
  EXPECT_EQ(log.Count("CompleteCallback"), 0);
  Seconds(0.01f);
  EXPECT_EQ(log.Count("CompleteCallback"), 1) << "after shakeInterval x (repeatTimes + 1)";

  v->_y = false;
  // Drops the line from the first shake so that the last count covers only the one without axes.
  log.Clear();
  v->Shake();
  EXPECT_EQ(v->axisCount, 0);
  // 70 frames are 0.35 s, long enough to pass the report at 0.3 s.
  for (int i = 0; i < 70; ++i) {
    world.Step(DT);
    ASSERT_EQ(t->localPosition(), Vec3(0)) << "no axis, no shake, and nothing turns into NaN";
  }
  EXPECT_TRUE(v->shakeTweenX.isNotTweening() && v->shakeTweenY.isNotTweening() && v->shakeTweenZ.isNotTweening());
  EXPECT_EQ(log.Count("CompleteCallback"), 1);
}

}  // namespace
}  // namespace sm
