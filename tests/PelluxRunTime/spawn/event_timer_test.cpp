/*
 * Checks that EventTimer waits for its delay, then calls at each interval until its count is used
 * up, and that disabling it starts the cycle over. A small component records the clock time of
 * each call that arrives, and the test compares the gaps and the number of calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PelluxRunTime/spawn/event_timer.h"
#include "PelluxRunTime/spawn/spawn_types.h"
#include "platform/core/object.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

// Counts the bound calls that reach it.
class CallCounter : public Component {
  SM_COMPONENT(CallCounter, Component)
  static void Reflect(TypeBuilder<CallCounter>& t) { t.Method<&CallCounter::Hit>("Hit"); }
  std::vector<double> at;
  void Hit() { at.push_back(world().clock().time); }
};

TEST(EventTimer, CallsAfterItsDelayThenEveryIntervalUpToItsTimesAndStopsWhenDisabled) {
  TypeRegistry::Register<CallCounter>();
  World world{test::Headless()};
  Object* o = world.CreateObject("o");
  auto* counter = o->AddComponent<CallCounter>();
  auto* timer = o->AddComponent<EventTimer>();
  timer->delay = 0.3f;
  timer->interval = 0.5f;
  timer->times = 3;
  // The call is bound by the names of component and method, which is why CallCounter reflects Hit
  // and is registered first.
  timer->onTime.calls.push_back({o, "CallCounter", "Hit", {}});
  auto seconds = [&](float s) {
    for (int i = 0, n = int(std::lround(s / 0.01f)); i < n; ++i) world.Step(0.01f);
  };
  seconds(3);
  ASSERT_EQ(counter->at.size(), 3u) << "three calls, then no more";
  EXPECT_NEAR(counter->at[0], 0.31, 0.015) << "the delay counts from the first frame";
  EXPECT_NEAR(counter->at[1] - counter->at[0], 0.5, 1e-3);
  EXPECT_NEAR(counter->at[2] - counter->at[1], 0.5, 1e-3);

  timer->times = -1;
  timer->Restart();
  seconds(1);
  size_t n = counter->at.size();
  // With a delay of 0.3 and an interval of 0.5, one second holds calls at about 0.3 and 0.8, added
  // to the three before.
  EXPECT_EQ(n, 5u);
  timer->SetEnabled(false);
  seconds(2);
  EXPECT_EQ(counter->at.size(), n) << "disabled: no calls";
  timer->SetEnabled(true);
  // Just enough for the 0.3 s delay but short of another interval, so exactly one call is due.
  seconds(0.35f);
  EXPECT_EQ(counter->at.size(), n + 1) << "enabled again: it starts over with its delay";
}

}  // namespace
}  // namespace sm
