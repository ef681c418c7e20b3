// TimeScale: the main-loop pause, the self-ending frame pause, and time-scale tweens.
#include "PelluxRunTime/effects/time_scale.h"

#include <gtest/gtest.h>

#include "platform/core/time.h"
#include "platform/core/world.h"

namespace sm {
namespace {

// TimeScale is process-wide: every test starts and ends with both flags clear and no pending recovery.
struct TimeScaleTest : ::testing::Test {
  // A second is exactly 64 frames, so the sums below carry no rounding: 32 frames are 0.5 s.
  static constexpr float STEP = 1.0f / 64;  // physics step and frame time, binary-exact
  World world{WorldSettings{.inMemorySettings = true, .fixedDeltaTime = STEP}};

  TimeScaleTest() { Reset(); }
  ~TimeScaleTest() override { Reset(); }
  // Forgets the stored recovery handle before clearing the flags, because ResetTimeScale leaves
  // that handle alone. The world is a member, so it is already built when the constructor calls
  // this and still alive when the destructor does.
  static void Reset() {
    TimeScale::framePauseId = TweenID();
    TimeScale::ResetTimeScale();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(STEP);
  }
};

TEST_F(TimeScaleTest, AFramePauseEndsByItselfAfterItsPhysicsStepsOfRealTime) {
  TimeScale::FramePause(3);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  // Two frames are 2/64 s of the 3/64 s pause, and the third completes it.
  Frames(2);
  EXPECT_EQ(Time::timeScale(), 0.0f) << "counted on the real clock while scaled time stands still";
  Frames(1);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(TimeScale::framePause);
}

TEST_F(TimeScaleTest, AMainLoopPauseOutlastsAFramePauseUntilRecover) {
  TimeScale::FramePause(3);
  TimeScale::Pause();
  // The frame pause ends on the third of these frames, so from there only the main-loop flag holds
  // the scale at zero.
  Frames(5);
  EXPECT_FALSE(TimeScale::framePause);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  TimeScale::Recover();
  EXPECT_EQ(Time::timeScale(), 1.0f);

  TimeScale::Pause();
  TimeScale::FramePause(2);
  TimeScale::Recover();
  EXPECT_EQ(Time::timeScale(), 0.0f) << "the frame pause still holds";
  Frames(2);
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(TimeScaleTest, ARepeatedFramePauseRestartsTheCount) {
  TimeScale::FramePause(5);
  Frames(2);
  TimeScale::FramePause(5);
  // This reaches frame 6, one past frame 5 where the first recovery was due. The new one is due on
  // frame 7.
  Frames(4);
  EXPECT_EQ(Time::timeScale(), 0.0f) << "the first recovery was cancelled";
  Frames(1);
  EXPECT_EQ(Time::timeScale(), 1.0f) << "five steps after the second call";
}

TEST_F(TimeScaleTest, ResetClearsBothFlagsAndLeavesThePendingRecoveryHarmless) {
  TimeScale::Pause();
  TimeScale::FramePause(4);
  TimeScale::ResetTimeScale();
  EXPECT_EQ(Time::timeScale(), 1.0f);
  // Reset does not cancel the recovery tween. It still fires four frames on, but finds both flags
  // clear and leaves the scale at 1.
  EXPECT_TRUE(TimeScale::framePauseId.isTweening());
  Frames(4);
  EXPECT_FALSE(TimeScale::framePauseId.isTweening());
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(TimeScaleTest, TweensTheScaleUntilTheNextFlagChangeOverwritesIt) {
  TweenDescr d = TimeScale::Tween(0.5f).SetUseUnscaledTime(true);
  EXPECT_FLOAT_EQ(d.duration(), 1.0f);
  // Halfway through the one-second tween from 1 to 0.5, the scale is 1 - 0.5 x 0.5 = 0.75.
  // Unscaled time keeps the tween's own pace independent of the scale it is changing.
  Frames(32);
  EXPECT_NEAR(Time::timeScale(), 0.75f, 1e-5f);
  Frames(32);
  EXPECT_NEAR(Time::timeScale(), 0.5f, 1e-5f);

  // With two arguments the first is the start value, so the scale jumps from 0.5 to just above 2
  // within a frame.
  TimeScale::Tween(2, 3).SetUseUnscaledTime(true);
  Frames(1);
  EXPECT_GT(Time::timeScale(), 2.0f);
  TimeScale::Pause();
  TimeScale::Recover();
  EXPECT_EQ(Time::timeScale(), 1.0f) << "no other value is ever restored";
}

TEST_F(TimeScaleTest, EitherPauseHoldsTheScaleAtZeroWhileATweenOfItRuns) {
  TimeScale::Tween(0.5f, 1).SetUseUnscaledTime(true);
  Frames(8);
  EXPECT_GT(Time::timeScale(), 0.5f);
  TimeScale::Pause();
  Frames(8);
  EXPECT_EQ(Time::timeScale(), 0.0f) << "the main-loop pause wins over the tween";
  TimeScale::Recover();
  Frames(1);
  EXPECT_GT(Time::timeScale(), 0.5f) << "the tween drives the scale again";
  TimeScale::FramePause(3);
  Frames(2);
  EXPECT_EQ(Time::timeScale(), 0.0f) << "the frame pause wins over the tween";
  // The third frame of the pause ends it, and the fourth lets the tween write the scale again.
  Frames(2);
  EXPECT_GT(Time::timeScale(), 0.5f);
}

}  // namespace
}  // namespace sm
