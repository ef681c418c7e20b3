/*
 * Checks when component routines resume and what ends them. Waiter offers one routine per kind of
 * wait, each bumping a counter when it resumes, and the tests step a headless World and read the
 * counters.
 */
#include <gtest/gtest.h>

#include "tests/support/headless.h"

namespace sm {
namespace {

struct Waiter : Component {
  SM_COMPONENT(Waiter, Component)
  int scaledDone = 0, realDone = 0, untilDone = 0, frames = 0;
  // Static, so it can still be read after the Waiter that owned the routine has been destroyed.
  static inline int ticksAfterDestroy = 0;
  Routine Ticker() {
    for (;;) {
      co_await WaitFrame{};
      ++ticksAfterDestroy;
    }
  }
  bool flag = false;
  Routine Scaled() {
    co_await WaitSeconds{0.5f};
    ++scaledDone;
  }
  Routine Real() {
    co_await WaitRealSeconds{0.5f};
    ++realDone;
  }
  Routine Until() {
    co_await WaitUntil{[this] { return flag; }};
    ++untilDone;
  }
  Routine Counter() {
    for (;;) {
      ++frames;
      co_await WaitFrame{};
    }
  }
};

TEST(Routines, TimeScaleZeroHoldsScaledWaitsOnly) {
  World world(test::Headless());
  auto* w = world.CreateObject("w")->AddComponent<Waiter>();
  world.clock().timeScale = 0;
  w->StartRoutine(w->Scaled());
  w->StartRoutine(w->Real());
  test::Run(world, 40, 0.02f);  // 0.8 real seconds
  EXPECT_EQ(w->scaledDone, 0);
  EXPECT_EQ(w->realDone, 1);
  world.clock().timeScale = 1;
  // Scaled time starts counting here: 24 steps make 0.48 s, and two more make 0.52 s, past 0.5 s
  // with room for float rounding.
  test::Run(world, 24, 0.02f);
  EXPECT_EQ(w->scaledDone, 0) << "0.48 s is not yet 0.5 s";
  test::Run(world, 2, 0.02f);
  EXPECT_EQ(w->scaledDone, 1);
}

TEST(Routines, StopOnDeactivationAndDestructionButNotOnDisable) {
  World world(test::Headless());
  Object* o = world.CreateObject("w");
  auto* w = o->AddComponent<Waiter>();
  w->StartRoutine(w->Counter());
  // The count is 1 from the immediate start, then 4 after three frames, and 6 after two more while
  // disabled.
  EXPECT_EQ(w->frames, 1) << "runs at once up to the first wait";
  test::Run(world, 3);
  EXPECT_EQ(w->frames, 4);
  w->SetEnabled(false);
  test::Run(world, 2);
  EXPECT_EQ(w->frames, 6);
  o->SetActive(false);
  o->SetActive(true);
  test::Run(world, 2);
  EXPECT_EQ(w->frames, 6) << "deactivation stops routines for good";
  // Until reads flag through this, so it polls the live component each time.
  w->StartRoutine(w->Until());
  test::Run(world, 2);
  EXPECT_EQ(w->untilDone, 0);
  w->flag = true;
  world.Step(0.01f);
  EXPECT_EQ(w->untilDone, 1);
  w->StartRoutine(w->Ticker());
  Waiter::ticksAfterDestroy = 0;
  world.Destroy(o);
  test::Run(world, 3);
  EXPECT_EQ(Waiter::ticksAfterDestroy, 0);
}

}  // namespace
}  // namespace sm
