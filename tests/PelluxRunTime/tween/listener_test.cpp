// The game event bus over the engine's listener table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PelluxRunTime/tween/tween_ext.h"
#include "platform/core/log.h"
#include "tests/platform/tween/tween_fixture.h"

namespace sm::test {
namespace {

// Fixture in which listeners write their names to one shared list, so a test sees both the order
// of the calls and any repeats.
class Bus : public TweenWorld {
 protected:
  std::vector<std::string> calls;
  /// Registers a listener on a new probe that records `name`.
  Probe* Listen(const char* name, GameEvent e = GameEvent::LevelComplete) {
    Probe* p = NewProbe(name);
    // The lambda keeps the pointer, not a copy of the text, so the name must outlive the last
    // dispatch; string literals do. Each call brings its own probe, so equal names are still
    // separate listeners.
    TweenExt::Add(p, e, [this, name](GameEventArgs) { calls.push_back(name); });
    return p;
  }
};

TEST_F(Bus, ADispatchWithoutListenersDoesNothingAndMakesNoEngine) {
  Probe* p = NewProbe();
  TweenExt::Dispatch(p, GameEvent::LevelComplete);
  EXPECT_EQ(world.FindSystem<TweenEngine>(), nullptr);
}

TEST_F(Bus, ListenersRunOnceEachInRegistrationOrderAlsoWhenInactive) {
  Listen("a");
  Probe* b = Listen("b");
  Listen("other", GameEvent::LevelFail);
  // Switches off both the object and the component: neither silences a listener.
  b->gameObject()->SetActive(false);
  b->SetEnabled(false);
  TweenExt::Dispatch(b, GameEvent::LevelComplete);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
}

TEST_F(Bus, DestroyedOwnersAreNotCalledAndTheirSlotsAreFreedLazily) {
  Probe* a = Listen("a");
  Listen("b");
  world.Destroy(a->gameObject());
  TweenExt::Dispatch(nullptr, GameEvent::LevelComplete);  // at once: no need to wait for the end of the frame
  EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
  Frames(1);
  EXPECT_EQ(engine().listeners().FilledSlots(int(GameEvent::LevelComplete)), 1);  // that dispatch freed a's slot
  // The order of calls is the order of slots, so a listener that reuses a freed slot runs before
  // older ones behind it. The search bound stays at 2 because no new column was needed.
  Listen("c");  // takes column 0 again
  calls.clear();
  TweenExt::Dispatch(nullptr, GameEvent::LevelComplete);
  EXPECT_EQ(calls, (std::vector<std::string>{"c", "b"}));
  EXPECT_EQ(engine().listeners().searchBound(), 2);
}

// Whether a registration is a duplicate depends on the form of the callback and on its owner. The
// lambda is added in a loop because every lambda expression has its own type in C++, so writing it
// out twice would not pass the same callback.
TEST_F(Bus, DuplicateRegistrations) {
  Probe* p = NewProbe();
  int plain = 0, lambda = 0;
  // The argument-less form wraps anew each time: twice registered, twice called.
  TweenExt::Add(p, GameEvent::LevelStart, ActionFn([&] { ++plain; }));
  TweenExt::Add(p, GameEvent::LevelStart, ActionFn([&] { ++plain; }));
  // The same callback from the same place on the same object: once.
  for (int i = 0; i < 2; ++i) TweenExt::Add(p, GameEvent::LevelStart, [&lambda](GameEventArgs) { ++lambda; });
  // The same member function of the same component: once; of another component: its own listener.
  Probe* q = NewProbe("q");
  TweenExt::Add(p, GameEvent::LevelStart, &Probe::Hit);
  TweenExt::Add(p, GameEvent::LevelStart, &Probe::Hit);
  TweenExt::Add(q, GameEvent::LevelStart, &Probe::Hit);
  TweenExt::Dispatch(p, GameEvent::LevelStart);
  EXPECT_EQ(plain, 2);
  EXPECT_EQ(lambda, 1);
  EXPECT_EQ(p->calls, 1);
  EXPECT_EQ(q->calls, 1);
}

TEST_F(Bus, TheDuplicateTestOnlyLooksBeforeTheFirstFreeSlot) {
  Probe* keep = NewProbe("keep");
  Probe* gone = NewProbe("gone");
  TweenExt::Add(gone, GameEvent::LevelStart, &Probe::Hit);  // column 0
  TweenExt::Add(keep, GameEvent::LevelStart, &Probe::Hit);  // column 1
  world.Destroy(gone->gameObject());
  // The slot counts as free as soon as its owner is destroyed, with no frame or dispatch in
  // between. The scan stops there and does not reach the entry of keep in column 1.
  TweenExt::Add(keep, GameEvent::LevelStart, &Probe::Hit);  // column 0 is free now: a second registration
  TweenExt::Dispatch(keep, GameEvent::LevelStart);
  EXPECT_EQ(keep->calls, 2);
}

TEST_F(Bus, AnEleventhLiveListenerIsDroppedWithTheCapacityError) {
  LogCapture log;
  // Ten different live owners fill the event's slots: none is a duplicate of another, and none can
  // be reclaimed.
  for (int i = 0; i < 10; ++i) Listen("x");
  Listen("eleventh");
  // The 4 is the numeric value of LevelComplete.
  EXPECT_EQ(log.Count("tween: listener capacity exhausted: event 4"), 1);
  TweenExt::Dispatch(nullptr, GameEvent::LevelComplete);
  EXPECT_EQ(calls.size(), 10u);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "eleventh"), 0);
}

TEST_F(Bus, DataReachesTheListener) {
  Probe* ball = NewProbe("ball");
  Probe* goal = NewProbe("goal");
  int id = -1;
  Probe* got = nullptr;
  TweenExt::Add(goal, GameEvent::BallMerged, [&](GameEventArgs e) {
    id = e.id;
    got = e.data.As<Probe>();
  });
  std::string uid;
  TweenExt::Add(goal, GameEvent::CountDownEnd, [&](GameEventArgs e) { uid = e.data.AsString(); });
  // The sender is goal and the payload is ball, so the check on got tells the two apart.
  TweenExt::Dispatch(goal, GameEvent::BallMerged, Payload(ball));
  TweenExt::Dispatch(goal, GameEvent::CountDownEnd, Payload("timer-1"));
  EXPECT_EQ(id, 6);
  EXPECT_EQ(got, ball);
  EXPECT_EQ(uid, "timer-1");
}

TEST_F(Bus, ListenersMayAddAndDispatchDuringADispatch) {
  Probe* p = NewProbe();
  std::vector<std::string> order;
  TweenExt::Add(p, GameEvent::LevelStart, [&](GameEventArgs) {
    order.push_back("first");
    // Limits the adding and the nested dispatch to the first run of this listener.
    if (order.size() == 1) {
      // The new listener lands behind the running one, and the dispatch in progress still reaches
      // it, hence "late" at the end of the order.
      TweenExt::Add(NewProbe("late"), GameEvent::LevelStart, [&](GameEventArgs) { order.push_back("late"); });
      TweenExt::Dispatch(p, GameEvent::LevelReset);  // runs to completion before this dispatch goes on
    }
  });
  TweenExt::Add(p, GameEvent::LevelReset, [&](GameEventArgs) { order.push_back("nested"); });
  TweenExt::Dispatch(p, GameEvent::LevelStart);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "nested", "late"}));
}

TEST_F(Bus, ATweenDispatchesItsCompletionEventOnlyWhenItCompletes) {
  Listen("fail", GameEvent::LevelFail);
  Probe* p = NewProbe();
  bool noData = false;
  // An event sent by a finished tween carries no payload, so listeners must not expect one.
  TweenExt::Add(p, GameEvent::LevelFail, [&](GameEventArgs e) { noData = e.data.isNone(); });
  TweenExt::setOnComplete(TweenExt::Tween(p, 0, 1).SetDuration(0.125f), GameEvent::LevelFail);
  TweenDescr cancelled = TweenExt::setOnComplete(TweenExt::Tween(p, 0, 1), GameEvent::LevelFail);
  int plain = 0;
  // This tween already has a completion callback. That callback is kept and runs, and the event is
  // not sent for it, which is why two completed tweens leave a single "fail" in calls.
  TweenExt::setOnComplete(TweenExt::Tween(p, 0, 1).SetDuration(0.125f).SetOnComplete([&] { ++plain; }),
                          GameEvent::LevelFail);
  // Cancelling ends the tween without completing it, so its event must not go out either.
  engine().Cancel(cancelled.id());
  Frames(8);
  EXPECT_EQ(calls, (std::vector<std::string>{"fail"}));
  EXPECT_TRUE(noData);
  EXPECT_EQ(plain, 1);
}

TEST_F(Bus, OutOfRangeEventIdsAreRefusedWithALogLine) {
  LogCapture log;
  Probe* p = NewProbe();
  // The callback fails the test if it is ever run, so the dispatch below also proves that the
  // refused listener was not stored.
  TweenExt::Add(p, GameEvent(12), [](GameEventArgs) { FAIL(); });
  TweenExt::Dispatch(p, GameEvent(12));
  EXPECT_EQ(log.Count("tween: listener for event 12 ignored"), 1);
}

}  // namespace
}  // namespace sm::test
