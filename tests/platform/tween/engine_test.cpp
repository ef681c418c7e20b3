// The tween engine's core: ids, timing, loops, callbacks, owners, clocks, capacity and re-entrancy.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/tween/tween_hooks.h"
#include "tests/platform/tween/tween_fixture.h"

namespace sm::test {
namespace {

class Engine : public TweenWorld {};

TEST_F(Engine, IdsNameASlotAndAGenerationThatMovesOnWhenTheSlotIsFreed) {
  EXPECT_EQ(engine().capacity(), TweenSettings::DEFAULT_TWEEN_SLOTS);
  EXPECT_EQ(engine().slotBits(), 16u);
  TweenDescr a = engine().Value(nullptr, 0.0f, 1.0f, 0.125f);
  ASSERT_TRUE(a.IsActive());
  EXPECT_GE(a.id(), 0);
  EXPECT_LT(a.id() & 0xFFFF, engine().capacity());
  Frames(1);
  EXPECT_FALSE(a.IsActive());
  // Freed slots are reused first in, first out: a's slot comes back once the other free slots have had a turn.
  TweenDescr b;
  // The new tweens last a second and no frame runs, so none of them gives its slot back; a's slot
  // has to turn up within capacity() starts.
  for (int i = 0; i < engine().capacity() && (b.id() & 0xFFFF) != (a.id() & 0xFFFF); ++i)
    b = engine().Value(nullptr, 0.0f, 1.0f, 1.0f);
  EXPECT_EQ(b.id() & 0xFFFF, a.id() & 0xFFFF);  // the slot is reused...
  EXPECT_NE(b.id(), a.id());                    // ...under a new generation
  EXPECT_FALSE(engine().IsActive(a.id()));
  // A stale descriptor changes nothing of the tween that reused its slot.
  a.SetDuration(100).SetTo(50.0f);
  EXPECT_FLOAT_EQ(b.duration(), 1.0f);
  EXPECT_FLOAT_EQ(b.to().x, 1.0f);
  EXPECT_FALSE(engine().IsActive(-1));
  engine().Cancel(-5);  // ignored
  EXPECT_TRUE(b.IsActive());
}

TEST_F(Engine, DelayThenPassesWithTheLeftoverTimeCarriedOver) {
  std::vector<float> seen;
  int starts = 0, completes = 0;
  engine()
      .Value(nullptr, 0.0f, 1.0f, 0.5f)
      .SetDelay(0.1875f)
      .SetOnStart([&] { ++starts; })
      .SetOnComplete([&] { ++completes; })
      .SetOnUpdate([&](float v) { seen.push_back(v); });
  Frames(1);
  EXPECT_TRUE(seen.empty());  // still waiting
  Frames(1);                  // 0.25: the delay ended 0.0625 into this frame
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FLOAT_EQ(seen[0], 0.125f);
  EXPECT_EQ(starts, 1);
  // The tween ends at 0.1875 + 0.5 = 0.6875 s, inside the sixth frame (0.75 s); the overshoot is
  // cut off, not passed to the callback.
  Frames(4);
  EXPECT_EQ(seen.back(), 1.0f);  // the last step shows exactly the end value
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(engine().liveCount(), 0);
}

TEST_F(Engine, ZeroDurationFinishesAtTheFirstStepWithTheEndValue) {
  float seen = -1;
  int done = 0;
  engine().Value(nullptr, 3.0f, 7.0f, 0.0f).SetOnUpdate([&](float v) { seen = v; }).SetOnComplete([&] { ++done; });
  Frames(1);
  EXPECT_EQ(seen, 7.0f);
  EXPECT_EQ(done, 1);
}

TEST_F(Engine, RepeatCountingRulesOfADelayedCall) {
  struct Case {
    int repeat;
    int calls;  // after 10 passes' worth of time
  } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {-1, 10}};
  // Twenty frames are 2.5 s, ten passes of 0.25 s. Repeat counts calls in total rather than extra
  // ones, so 0 and 1 both mean a single call, and -1 goes on without end.
  for (const Case& c : cases) {
    int calls = 0, starts = 0;
    TweenDescr d = engine().DelayedCall(Obj(), 0.25f, [&] { ++calls; }).SetRepeat(c.repeat).SetOnStart([&] {
      ++starts;
    });
    Frames(20);
    EXPECT_EQ(calls, c.calls) << "repeat " << c.repeat;
    EXPECT_EQ(starts, 1) << "repeat " << c.repeat;
    EXPECT_EQ(d.IsActive(), c.repeat < 0);
    // The endless tween's callback refers to calls and starts, which die with this loop iteration,
    // so it has to be cancelled here.
    engine().Cancel(d.id());
  }
}

TEST_F(Engine, RepeatedValueTweenRestartsEachPassAndCompletesOnceAtTheEnd) {
  std::vector<float> seen;
  int done = 0;
  engine().Value(nullptr, 0.0f, 1.0f, 0.25f).SetRepeat(2).SetOnUpdate([&](float v) { seen.push_back(v); })
      .SetOnComplete([&] { ++done; });
  // A pass takes two frames. At the end of the first pass the callback sees the next pass's start
  // (0.0) and not 1.0; only the last pass shows its end value.
  Frames(4);
  EXPECT_EQ(seen, (std::vector<float>{0.5f, 0.0f, 0.5f, 1.0f}));
  EXPECT_EQ(done, 1);
}

TEST_F(Engine, PingPongRunsTwoPassesPerCountAndEndsAtTheStart) {
  struct Case {
    int count;
    std::vector<float> values;
  } cases[] = {
      {1, {0.5f, 1.0f, 0.5f, 0.0f}},
      {2, {0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 1.0f, 0.5f, 0.0f}},
  };
  for (const Case& c : cases) {
    std::vector<float> seen;
    int done = 0;
    TweenDescr d = engine().Value(nullptr, 0.0f, 1.0f, 0.25f).SetLoopPingPong(c.count)
                       .SetOnUpdate([&](float v) { seen.push_back(v); }).SetOnComplete([&] { ++done; });
    EXPECT_EQ(d.loopCount(), 2 * c.count);
    // Unlike a plain repeat, the turning points show the end value reached. The two extra frames
    // prove that nothing is reported after the last 0.0.
    Frames(int(c.values.size()) + 2);
    EXPECT_EQ(seen, c.values) << "count " << c.count;
    EXPECT_EQ(done, 1);
  }
}

TEST_F(Engine, SettingPingPongOnARunningBackwardPassStillEndsAtTheStart) {
  std::vector<float> seen;
  TweenDescr d = engine().Value(nullptr, 0.0f, 1.0f, 0.25f).SetLoopPingPong(-1)
                     .SetOnUpdate([&](float v) { seen.push_back(v); });
  Frames(3);  // 0.5, 1.0, then 0.5 on the way back
  // The change comes in the middle of a way back. The tween finishes that pass and stops at 0;
  // counting two fresh passes from here would have shown more values.
  d.SetLoopPingPong(1);
  Frames(6);
  EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.0f, 0.5f, 0.0f}));
  EXPECT_FALSE(d.IsActive());
}

TEST_F(Engine, TheArgumentLessCompletionWinsOverTheParameterTakingOne) {
  int plain = 0;
  Payload got;
  engine().Value(nullptr, 0.0f, 1.0f, 0.125f).SetOnComplete([&] { ++plain; })
      .SetOnCompleteParam([&](const Payload& p) { got = p; }).SetOnCompleteParameter(7);
  engine().Value(nullptr, 0.0f, 1.0f, 0.125f).SetOnCompleteParam([&](const Payload& p) { got = p; })
      .SetOnCompleteParameter(std::string("seven"));
  // The first tween has both kinds of completion and calls the plain one; the second has only the
  // kind with a parameter, and gets the payload that was set after the callback.
  Frames(1);
  EXPECT_EQ(plain, 1);
  EXPECT_EQ(got.AsString(), "seven");
}

TEST_F(Engine, ATweenWhoseOwnerIsDestroyedEndsWithoutItsCompletion) {
  Object* o = Obj();
  int done = 0, updates = 0;
  TweenDescr d = engine().Value(o, 0.0f, 1.0f, 1.0f).SetOnComplete([&] { ++done; })
                     .SetOnUpdate([&](float) { ++updates; });
  Frames(1);
  world.Destroy(o);
  Frames(1);  // the owner reads as gone from Destroy on: the tween ends at this step
  EXPECT_FALSE(d.IsActive());
  EXPECT_EQ(updates, 1);
  // Eight frames would have finished the tween; twelve in all have passed by the check, so done
  // staying 0 is due to the lost owner.
  Frames(10);
  EXPECT_EQ(done, 0);
}

TEST_F(Engine, CancelAllEndsOnlyTheObjectsTweens) {
  Object* a = Obj("a");
  Object* b = Obj("b");
  TweenDescr a1 = engine().Value(a, 0.0f, 1.0f, 1.0f);
  TweenDescr a2 = engine().Move(a->transform(), Vec3(1), 1.0f);
  TweenDescr b1 = engine().Value(b, 0.0f, 1.0f, 1.0f);
  engine().CancelAll(a);
  EXPECT_FALSE(a1.IsActive());
  EXPECT_FALSE(a2.IsActive());
  EXPECT_TRUE(b1.IsActive());
}

TEST_F(Engine, DestroyOnCompleteDestroysTheOwnerButNeverTheHiddenOwner) {
  Object* o = Obj();
  Ref<Object> ref(o);
  engine().Value(o, 0.0f, 1.0f, 0.125f).SetDestroyOnComplete(true);
  // A tween started without an object is owned by the engine's own hidden object, which stays
  // alive even when asked to go with the tween.
  TweenDescr hidden = engine().Value(nullptr, 0.0f, 1.0f, 0.125f).SetDestroyOnComplete(true);
  Object* hiddenOwner = hidden.owner()->gameObject();
  EXPECT_EQ(hiddenOwner->name, "~TweenEngine");
  Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(hiddenOwner->isDestroying());
}

TEST_F(Engine, TheHiddenOwnerSurvivesSceneLoads) {
  world.SetBuildList({{"a", [](World&, std::string&) { return true; }}, {"b", [](World&, std::string&) { return true; }}});
  ASSERT_TRUE(world.LoadSceneNow(0));
  // Ten seconds outlast the two frames below. A tween ends with its owner, so one still active
  // after the scene change shows that the hidden owner is still there.
  TweenDescr d = engine().Value(nullptr, 0.0f, 1.0f, 10.0f);
  world.LoadScene(1);
  Frames(2);
  EXPECT_EQ(world.activeSceneIndex(), 1);
  EXPECT_TRUE(d.IsActive());
}

TEST_F(Engine, ClocksScaledUnscaledAndManual) {
  float scaled = 0, unscaled = 0, manual = 0;
  engine().Value(nullptr, 0.0f, 1.0f, 1.0f).SetOnUpdate([&](float v) { scaled = v; });
  engine().Value(nullptr, 0.0f, 1.0f, 1.0f).SetUseUnscaledTime(true).SetOnUpdate([&](float v) { unscaled = v; });
  engine().Value(nullptr, 0.0f, 1.0f, 1.0f).SetUseManualTime(true).SetOnUpdate([&](float v) { manual = v; });
  // At half speed two frames give 0.125 s scaled and 0.25 s unscaled. The manual clock stands
  // still until SetManualStep, and its 0.5 is then not halved by the time scale.
  Time::SetTimeScale(0.5f);
  Frames(2);
  EXPECT_FLOAT_EQ(scaled, 0.125f);
  EXPECT_FLOAT_EQ(unscaled, 0.25f);
  EXPECT_FLOAT_EQ(manual, 0.0f);
  engine().SetManualStep(0.5f);
  Frames(1);
  EXPECT_FLOAT_EQ(manual, 0.5f);
}

// Records what FinishedThisFrame says in each half of a frame. Both fields start at the opposite
// of the expected answer, so a hook that never ran would fail the test.
class Asker final : public Component {
  SM_COMPONENT(Asker, Component)
  bool inUpdate = true, inLate = false;
  void Update() override { inUpdate = TweenEngine::Of(world()).FinishedThisFrame(); }
  void LateUpdate() override { inLate = TweenEngine::Of(world()).FinishedThisFrame(); }
};

TEST_F(Engine, FinishedThisFrameIsTrueOnlyAfterThisFramesUpdate) {
  Asker* a = Obj()->AddComponent<Asker>();
  (void)engine();
  // Two frames, because only the second can show that the flag set by the first is cleared again
  // before Update.
  Frames(2);
  EXPECT_FALSE(a->inUpdate);
  EXPECT_TRUE(a->inLate);
}

TEST_F(Engine, ALaterTweenWinsWhereTwoDriveTheSameProperty) {
  Object* o = Obj();
  engine().Move(o->transform(), Vec3(1, 0, 0), 0.25f);
  engine().Move(o->transform(), Vec3(-1, 0, 0), 0.25f);
  Frames(3);
  EXPECT_EQ(o->transform()->position(), Vec3(-1, 0, 0));
}

TEST_F(Engine, CallbacksMayCancelCompleteAndStartTweensDuringTheUpdate) {
  // Declared ahead of the tween because the callback captures it by reference and reads its id
  // only when called, after the assignment.
  TweenDescr self;
  int updates = 0;
  self = engine().Value(nullptr, 0.0f, 1.0f, 1.0f).SetOnUpdate([&](float) {
    ++updates;
    engine().Cancel(self.id());  // its own tween, from inside its own callback
  });
  int every = 0;
  TweenDescr rep;
  rep = engine().DelayedCall(Obj(), 0.125f, [&] {
    if (++every == 2) engine().Cancel(rep.id());
  }).SetRepeat(-1);
  TweenDescr victim = engine().Value(nullptr, 0.0f, 1.0f, 1.0f);
  TweenDescr spawned;
  int spawnedUpdates = 0;
  engine().Value(nullptr, 0.0f, 1.0f, 0.125f).SetOnComplete([&] {
    engine().Cancel(victim.id());
    spawned = engine().Value(nullptr, 0.0f, 1.0f, 1.0f).SetOnUpdate([&](float) { ++spawnedUpdates; });
  });
  Frames(1);
  EXPECT_EQ(updates, 1);
  EXPECT_FALSE(self.IsActive());
  EXPECT_FALSE(victim.IsActive());
  EXPECT_TRUE(spawned.IsActive());
  EXPECT_EQ(spawnedUpdates, 0);  // started during the update: first step next frame
  Frames(3);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(every, 2);
  EXPECT_EQ(spawnedUpdates, 3);
}

TEST_F(Engine, UpdateNowAppliesTheCurrentElapsedTimeBeforeTheFirstStep) {
  Object* o = Obj();
  o->transform()->SetPosition(Vec3(2, 0, 0));
  TweenDescr d = engine().Move(o->transform(), Vec3(4, 0, 0), 1.0f).SetDelay(5);
  // No frame runs, so the five-second delay plays no part: from x = 2 to 4, at 0.5 of 1 s, gives
  // 3.
  d.SetElapsed(0.5f).UpdateNow();  // reads the start now, then shows the middle
  EXPECT_EQ(o->transform()->position(), Vec3(3, 0, 0));
}

TEST_F(Engine, ColourTweensRunRgbAndAlphaApartAndFeedTheSpriteHook) {
  static Color sprite;
  GetTweenHooks().setSpriteColor = [](Object&, const Color& c) { sprite = c; };
  Color seen;
  TweenDescr d = engine().Value(Obj(), Color(1, 0, 0, 1), Color(0, 0, 1, 1), 1.0f)
                     .SetOnUpdateColor([&](Color c) { seen = c; });
  d.SetFrom(Vec3(0, 0, 0));  // alpha from 0 while the colour still starts red
  float numeric = -1;
  engine().Value(Obj(), Color(1, 1, 1, 1), Color(0, 0, 0, 0), 1.0f).SetOnUpdate([&](float v) { numeric = v; });
  Frames(4);
  // The hooks outlive this test, so this one is taken out before other tests run colour tweens.
  GetTweenHooks().setSpriteColor = nullptr;
  EXPECT_FLOAT_EQ(seen.r, 0.5f);
  EXPECT_FLOAT_EQ(seen.b, 0.5f);
  EXPECT_FLOAT_EQ(seen.a, 0.5f);
  EXPECT_EQ(sprite.a, 0.5f);  // written by the last colour tween stepped (alpha 1 -> 0, at half)
  EXPECT_EQ(numeric, -1);                   // colour tweens call only colour callbacks
}

TEST_F(Engine, CustomTargetsReadTheirStartWhenTheyBeginAndApplyEveryValue) {
  float property = 10;
  engine()
      .Custom(Obj(), Vec3(0), Vec3(20, 0, 0), 1.0f, [&](Vec3 v) { property = v.x; }, [&] { return Vec3(property, 0, 0); })
      .SetDelay(0.125f);
  property = 12;  // changed before the tween begins: the tween starts from 12
  // One frame of delay, then 0.5 s of the 1 s: 12 + (20 - 12) * 0.5 = 16. A start read when the
  // tween was made would give 15.
  Frames(1 + 4);
  EXPECT_FLOAT_EQ(property, 16.0f);
}

TEST_F(Engine, AFullEngineRefusesNewTweensWithOneLogLine) {
  World small{WorldSettings{.inMemorySettings = true}};
  TweenSettings settings;
  settings.tweenSlots = 3;
  TweenEngine& e = TweenEngine::Create(small, settings);
  EXPECT_EQ(e.capacity(), 3);
  LogCapture log;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(e.Value(nullptr, 0.0f, 1.0f, 1.0f).IsActive());
  TweenDescr refused = e.Value(nullptr, 0.0f, 1.0f, 1.0f);
  TweenDescr again = e.Value(nullptr, 0.0f, 1.0f, 1.0f);
  EXPECT_FALSE(refused.IsActive());
  EXPECT_EQ(refused.id(), -1);
  EXPECT_FALSE(again.IsActive());
  EXPECT_EQ(log.Count("tween: all 3 tween slots are in use"), 1);
  refused.SetDuration(5).SetOnComplete([] {});  // the empty descriptor takes every call safely
}

TEST_F(Engine, LargeCapacitiesWidenTheSlotBits) {
  World big{WorldSettings{.inMemorySettings = true}};
  TweenSettings settings;
  settings.tweenSlots = 70000;  // all taken below, so the one freed slot is the one reused
  TweenEngine& e = TweenEngine::Create(big, settings);
  // 65536 slots fit in 16 bits and 70000 do not, so the slot part grows to 17 bits, which the mask
  // 0x1FFFF picks out.
  EXPECT_EQ(e.slotBits(), 17u);
  TweenDescr last;
  for (int i = 0; i < 70000; ++i) last = e.Value(nullptr, 0.0f, 1.0f, 1.0f);
  EXPECT_EQ(last.id() & 0x1FFFF, 69999);  // a slot beyond 16 bits
  e.Cancel(last.id());
  TweenDescr reused = e.Value(nullptr, 0.0f, 1.0f, 1.0f);
  EXPECT_EQ(reused.id() & 0x1FFFF, 69999);
  EXPECT_GT(reused.id(), 0x1FFFF);  // the generation sits above the 17 slot bits
  EXPECT_FALSE(e.IsActive(last.id()));
}

TEST_F(Engine, AStaleIdNeverNamesALaterTweenOverAMillionStartsAndEnds) {
  // The outcome depends on the number of slots. Ids of live tweens are not negative, so 16 slot
  // bits leave 15 for the generation, 32768 values; one slot reused a million times would have to
  // repeat ids. Taking freed slots first in, first out spreads the starts over all of them.
  ASSERT_EQ(engine().capacity(), TweenSettings::DEFAULT_TWEEN_SLOTS);
  TweenDescr first = engine().Value(nullptr, 0.0f, 1.0f, 1.0f);
  const int stale = first.id();
  engine().Cancel(stale);
  for (int i = 0; i < 1'000'000; ++i) {
    TweenDescr t = engine().Value(nullptr, 0.0f, 1.0f, 1.0f);
    ASSERT_NE(t.id(), stale) << "cycle " << i;
    ASSERT_FALSE(engine().IsActive(stale)) << "cycle " << i;
    engine().Cancel(stale);  // what setTweenId does with the handle's old id
    ASSERT_TRUE(t.IsActive()) << "cycle " << i;
    engine().Cancel(t.id());
  }
  EXPECT_EQ(engine().liveCount(), 0);
}

}  // namespace
}  // namespace sm::test
