/*
 * Checks an input buffer window and a cool-down, both closed by a delayed call, against real and
 * scaled time. Starting either again while it runs replaces the pending close, so the full
 * duration counts from the latest start.
 */
#include <gtest/gtest.h>

#include "PelluxRunTime/input/cool_down.h"
#include "PelluxRunTime/input/input_buffer.h"
#include "platform/core/time.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

// Frames of 0.05 real seconds; `At(t)` steps until t real seconds have passed since the fixture began.
struct TimerTest : ::testing::Test {
  World world{test::Headless()};
  Object* o = world.CreateObject("launcher");
  int frames = 0;
  void At(float t) {
    // The small tolerance keeps rounding in the product from adding a frame. Times are absolute,
    // so successive calls in a test must not go backwards.
    while (frames * 0.05f < t - 1e-4f) {
      world.Step(0.05f);
      ++frames;
    }
  }
};

TEST_F(TimerTest, ASecondStartRestartsTheWholeWindowOnRealTime) {
  auto* buf = o->AddComponent<InputBuffer>();
  Time::SetTimeScale(0);  // the window runs on real time
  buf->StartBuffer();
  At(0.3f);
  EXPECT_TRUE(buf->hasBuffer);
  // The window is 0.5 s long, so restarting at 0.3 moves its end to 0.8, between the two checks
  // below.
  buf->StartBuffer();
  At(0.75f);
  EXPECT_TRUE(buf->hasBuffer) << "the first window would have closed at 0.5";
  At(0.85f);
  EXPECT_FALSE(buf->hasBuffer);
}

TEST_F(TimerTest, ResetBufferClosesEarlyAndIsSafeWhenClosed) {
  auto* buf = o->AddComponent<InputBuffer>();
  buf->ResetBuffer();
  EXPECT_FALSE(buf->hasBuffer);
  buf->StartBuffer();
  At(0.1f);
  buf->ResetBuffer();
  EXPECT_FALSE(buf->hasBuffer);
  EXPECT_FALSE(buf->bufferTween.isTweening()) << "the pending close is dropped";
}

TEST_F(TimerTest, ScaledCoolDownHoldsWhileTimeIsStopped) {
  auto* scaled = o->AddComponent<CoolDown>();
  scaled->unscaleTime = false;
  auto* real = world.CreateObject("other")->AddComponent<CoolDown>();
  Time::SetTimeScale(0);
  scaled->ResetCD();
  real->ResetCD();
  At(0.95f);
  EXPECT_TRUE(real->inCD);
  At(1.05f);
  EXPECT_FALSE(real->inCD) << "one real second";
  At(3);
  EXPECT_TRUE(scaled->inCD) << "no game time has passed";
  scaled->Cancel();
  EXPECT_FALSE(scaled->inCD);
  Time::SetTimeScale(0.5f);
  // One second of game time at half speed takes two real seconds, so a start at 3 ends at 5.
  scaled->ResetCD();
  At(4.9f);
  EXPECT_TRUE(scaled->inCD) << "slow motion stretches it to two real seconds";
  At(5.1f);
  EXPECT_FALSE(scaled->inCD);
}

TEST_F(TimerTest, ResetDuringACoolDownRestartsTheFullDuration) {
  auto* cd = o->AddComponent<CoolDown>();
  cd->ResetCD();
  At(0.9f);
  // The first run was due to end at 1.0. Restarted at 0.9, the cool-down ends at 1.9.
  cd->ResetCD();
  At(1.1f);
  EXPECT_TRUE(cd->inCD);
  At(1.85f);
  EXPECT_TRUE(cd->inCD);
  At(1.95f);
  EXPECT_FALSE(cd->inCD);
}

TEST_F(TimerTest, APendingCallOutlivesItsComponentHarmlessly) {
  auto* cd = o->AddComponent<CoolDown>();
  cd->ResetCD();
  // Only the component goes, with its call still due at 1.0; stepping to 1.5 makes that call come
  // up.
  world.Destroy(cd);
  At(1.5f);  // the object lives on; the call finds no component and does nothing
  EXPECT_NE(world.Find("launcher"), nullptr);
}

}  // namespace
}  // namespace sm
