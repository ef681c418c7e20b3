// The manual tween clock and stop-motion tweens.
#include <gtest/gtest.h>

#include <vector>

#include "PelluxRunTime/tween/tween_ext.h"
#include "PelluxRunTime/tween/tween_manual_time.h"
#include "platform/core/time.h"
#include "tests/platform/tween/tween_fixture.h"

namespace sm::test {
namespace {

class ManualTime : public TweenWorld {
 protected:
  int Clocks() {
    std::vector<TweenManualTime*> found;
    world.FindObjectsOfType(found, true);
    return int(found.size());
  }
};

TEST_F(ManualTime, UseStopMotionMakesOneHiddenKeptClock) {
  EXPECT_FALSE(TweenManualTime::alreadyHaveInstance());
  TweenExt::UseStopMotion(TweenExt::Tween(NewProbe(), 0, 1));
  TweenExt::UseStopMotion(TweenExt::Tween(NewProbe(), 0, 1));
  EXPECT_EQ(Clocks(), 1);
  ASSERT_TRUE(TweenManualTime::alreadyHaveInstance());
  EXPECT_EQ(TweenManualTime::instance->gameObject()->name, "~TweenManualTime");
  EXPECT_EQ(TweenManualTime::instance->gameObject()->sceneIndex(), -1);  // kept across scene loads
}

TEST_F(ManualTime, ASecondClockAddedByHandRemovesItself) {
  TweenManualTime::LazyInit();
  TweenManualTime* first = TweenManualTime::instance.get();
  TweenManualTime* second = Obj("by hand")->AddComponent<TweenManualTime>();
  EXPECT_TRUE(second->isDestroying());
  EXPECT_EQ(TweenManualTime::instance.get(), first);
  Frames(1);
  EXPECT_EQ(Clocks(), 1);
}

TEST_F(ManualTime, AOneSecondStopMotionTweenTakesTenVisibleSteps) {
  std::vector<float> values;
  float plain = 0;
  TweenDescr d = TweenExt::UseStopMotion(TweenExt::Tween(NewProbe(), 0, 1).SetDuration(1))
                     .SetOnUpdate([&](float v) { values.push_back(v); });
  TweenExt::Tween(NewProbe(), 0, 1).SetDuration(1).SetOnUpdate([&](float v) { plain = v; });
  Time::SetTimeScale(0);  // the clock waits in real time: the stop-motion tween keeps stepping
  int frames = 0;
  while (d.IsActive() && frames < 200) {
    world.Step(1 / 60.0f);
    ++frames;
  }
  EXPECT_FALSE(d.IsActive());
  EXPECT_NEAR(frames, 66, 10);  // ten strides of 0.1 s of real time
  // Each frame either holds the value or jumps by one 0.1 s step.
  std::vector<float> jumps;
  for (size_t i = 1; i < values.size(); ++i)
    if (values[i] != values[i - 1]) jumps.push_back(values[i] - values[i - 1]);
  EXPECT_EQ(jumps.size(), 10u);  // from 0, shown before the first stride, to 1
  for (float j : jumps) EXPECT_NEAR(j, 0.1f, 1e-4);
  EXPECT_EQ(values.back(), 1.0f);
  EXPECT_EQ(plain, 0.0f);  // a scaled-time tween at time scale 0 stood still
}

}  // namespace
}  // namespace sm::test
