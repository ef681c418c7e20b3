// TweenID handles and the TweenExt starters and descriptor functions.
#include <gtest/gtest.h>

#include <vector>

#include "PelluxRunTime/tween/tween_ext.h"
#include "platform/core/time.h"
#include "tests/platform/tween/tween_fixture.h"

namespace sm::test {
namespace {

// Exercises tween handles and the starter and descriptor functions against a live world that
// advances in fixed frames of 0.125 s. A test starts a tween on the probe or its transform, steps
// the world with Frames, then compares positions, captured callback values or handle state. Since
// each step is an exact binary fraction, many results can be compared exactly, and the frame
// counts are chosen to land on or just before a deadline. Some checks run with no frame in
// between, which proves that the call itself applied the value.
class Handle : public TweenWorld {
 protected:
  Probe* probe = NewProbe();
  Transform* tf = probe->transform();
};

TEST_F(Handle, AnEmptyOrMinusOneHandleAnswersNoTweenAndIgnoresActions) {
  (void)engine();
  // Both forms act the same through the handle's methods; the difference lies in the optional ID,
  // which is unset for the default handle and holds -1 for the other.
  for (TweenID h : {TweenID(), TweenID(-1)}) {
    EXPECT_EQ(h.unwrapValue(), -1);
    EXPECT_EQ(int(h), -1);
    EXPECT_FALSE(h.isTweening());
    EXPECT_TRUE(h.isNotTweening());
    EXPECT_EQ(h.tween().id(), -1);
    EXPECT_EQ(h.UpdateRatio(0.5f).id(), -1);
    h.Cancel();
    h.SkipToEnd();
  }
  EXPECT_FALSE(TweenID().ID.has_value());
  EXPECT_TRUE(TweenID(-1).ID.has_value());
}

TEST_F(Handle, AFinishedTweensHandleGoesStaleButKeepsItsId) {
  TweenID h;
  TweenDescr d = TweenExt::setTweenId(TweenExt::TweenPosX(tf, 1, 0.25f), h);
  EXPECT_TRUE(h.isTweening());
  EXPECT_EQ(h.tween(), d);
  // Two frames make 0.25 s, the whole duration. From here the stored id no longer finds a running
  // tween, so tween() answers -1 while unwrapValue() still gives the old number.
  Frames(2);
  EXPECT_FALSE(h.isTweening());
  EXPECT_EQ(h.unwrapValue(), d.id());
  EXPECT_EQ(h.tween().id(), -1);
}

TEST_F(Handle, SkipToEndShowsTheEndOrAPingPongsStartWithoutCompleting) {
  int done = 0;
  TweenID move;
  TweenExt::setTweenId(TweenExt::TweenPos(tf, Vec3(4, 0, 0), 1.0f).SetOnComplete([&] { ++done; }), move);
  Frames(2);
  move.SkipToEnd();
  EXPECT_EQ(tf->position(), Vec3(4, 0, 0));
  EXPECT_FALSE(move.isTweening());

  TweenID bob;
  TweenExt::setTweenId(TweenExt::TweenPosY(tf, 3, 0.5f).SetLoopPingPong(-1).SetOnComplete([&] { ++done; }), bob);
  Frames(3);
  EXPECT_GT(tf->position().y, 0.0f);
  // At 0.375 s of a 0.5 s leg, y is on its way from 0 to 3. The end of a ping-pong is where it set
  // out, so y returns to 0 and x keeps the 4 left by the first move.
  bob.SkipToEnd();
  EXPECT_EQ(tf->position(), Vec3(4, 0, 0));
  // The extra frames would reveal a completion callback that was merely postponed by either skip.
  Frames(4);
  EXPECT_EQ(done, 0);
}

TEST_F(Handle, UpdateRatioShowsTheValueAtOnceAndReturnsTheDescriptor) {
  TweenID h;
  TweenDescr d = TweenExt::setTweenId(TweenExt::TweenScale(tf, Vec3(3), 1.0f), h);
  // No frame has run since the start, so the scale of 3 can come from this call alone.
  EXPECT_EQ(h.UpdateRatio(1), d);
  EXPECT_EQ(tf->localScale(), Vec3(3));
}

TEST_F(Handle, SetTweenIdCancelsTheOldTweenFirst) {
  TweenID h;
  int early = 0, late = 0;
  TweenExt::setTweenId(TweenExt::After(probe, 0.5f, [&] { ++early; }), h);
  Frames(1);
  TweenExt::setTweenId(TweenExt::After(probe, 1.0f, [&] { ++late; }), h);
  // The first timer was due at frame 4 and is cancelled after frame 1. The second counts from its
  // own start, so seven frames reach 0.875 s and the eighth reaches its 1.0 s.
  Frames(7);
  EXPECT_EQ(late, 0);
  Frames(1);  // one second after the second call
  EXPECT_EQ(late, 1);
  Frames(10);
  EXPECT_EQ(early, 0);
  EXPECT_EQ(late, 1);

  // Handing the handle the very tween it holds cancels it and keeps its (now stale) id.
  TweenDescr d = TweenExt::setTweenId(TweenExt::TweenPosX(tf, 9, 1.0f), h);
  // The order matters: the handle's current tween is cancelled before the new one is stored, and
  // here the two are the same, so d ends up inactive.
  TweenExt::setTweenId(d, h);
  EXPECT_FALSE(d.IsActive());
  EXPECT_EQ(h.unwrapValue(), d.id());
}

TEST_F(Handle, EveryRunsAtEachIntervalUntilCancelled) {
  std::vector<float> at;
  TweenID h;
  TweenExt::setTweenId(TweenExt::Every(probe, 0.5f, [&] { at.push_back(Time::time()); }), h);
  Frames(14);  // 1.75 s
  h.Cancel();
  // The next run would be due at 2.0 s, two frames after the cancel, so eight frames are enough to
  // show that it does not come.
  Frames(8);
  EXPECT_EQ(at, (std::vector<float>{0.5f, 1.0f, 1.5f}));
}

TEST_F(Handle, AfterWithAnObjectCallbackReceivesTheCompletionParameter) {
  Payload got;
  // The parameter is attached after After() has returned, yet still reaches the callback, because
  // the callback runs two frames later.
  TweenExt::After(probe, 0.25f, PayloadFn([&](const Payload& p) { got = p; })).SetOnCompleteParameter(42);
  Frames(2);
  EXPECT_EQ(got.AsInt(), 42);
}

class Ext : public Handle {};

TEST_F(Ext, ValueTweensLastHalfASecondUntilTheCallerSetsTheDuration) {
  float last = -1;
  int done = 0;
  TweenExt::Tween(probe, 0, 1).SetOnUpdate([&](float v) { last = v; }).SetOnComplete([&] { ++done; });
  // Three frames give 0.375 s, short of the default 0.5 s; the fourth reaches it, delivering the
  // end value 1 and the completion.
  Frames(3);
  EXPECT_EQ(done, 0);
  Frames(1);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(last, 1.0f);
  // The other forms: range, vectors and colours, on components and objects.
  Vec3 v3;
  Vec2 v2;
  float ranged = 0;
  TweenExt::Tween(probe->gameObject(), Vec3(0), Vec3(2, 4, 6)).SetOnUpdateVector3([&](Vec3 v) { v3 = v; });
  TweenExt::Tween(probe, Vec2(0), Vec2(2, 4)).SetOnUpdateVector2([&](Vec2 v) { v2 = v; });
  TweenExt::Tween(probe, Vec2(10, 20)).SetOnUpdate([&](float v) { ranged = v; });
  // Two frames are half of the default duration, so each form shows its midpoint, such as 15 for
  // the range 10 to 20.
  Frames(2);
  EXPECT_EQ(v3, Vec3(1, 2, 3));
  EXPECT_EQ(v2, Vec2(1, 2));
  EXPECT_EQ(ranged, 15.0f);
}

TEST_F(Ext, RelativeMovesComputeTheirTargetAtTheCall) {
  tf->SetPosition(Vec3(1, 1, 1));
  TweenExt::TweenPosBy(tf, Vec3(0, 1, 0), 1.0f);
  // Both calls read y = 1 and aim at y = 2, so the result is 2 and not 3.
  TweenExt::TweenPosBy(tf, Vec3(0, 1, 0), 1.0f);  // the same frame: also position-at-call + 1
  Frames(8);
  EXPECT_EQ(tf->position(), Vec3(1, 2, 1));
  TweenExt::TweenLocalPosByZ(tf, -3, 0.25f);
  // The z and x moves run side by side without undoing each other: z goes 1 - 3 = -2 and x goes 1
  // + 2 = 3.
  TweenExt::TweenPosByX(tf, 2, 0.25f);
  Frames(2);
  EXPECT_EQ(tf->position(), Vec3(3, 2, -2));
  // The Vec2 form leaves z alone, which is why -2 survives.
  TweenExt::TweenPos(tf, Vec2(7, 8), 0.25f);
  Frames(2);
  EXPECT_EQ(tf->position(), Vec3(7, 8, -2));
}

TEST_F(Ext, GoToRatioAndAddRatio) {
  TweenDescr d = TweenExt::TweenPosX(tf, 10, 2.0f);
  TweenExt::GoToRatio(d, 0.5f);
  EXPECT_FLOAT_EQ(tf->position().x, 5.0f);

  // The ratio is a share of the 2 s duration, so 0.25 means 0.5 s. A step that would leave the
  // tween's span is dropped, not clamped: 1.8 + 0.5 = 2.3 keeps 1.8, and 0.5 - 0.6 keeps 0.5.
  // Landing exactly on 0 is dropped as well, as the third case shows.
  struct Case {
    float elapsed, ratio, expectElapsed;
  } cases[] = {{1.8f, 0.25f, 1.8f}, {0.5f, 0.25f, 1.0f}, {0.5f, -0.25f, 0.5f}, {0.5f, -0.3f, 0.5f}, {1.0f, -0.25f, 0.5f}};
  for (const Case& c : cases) {
    d.SetElapsed(c.elapsed);
    TweenExt::AddRatio(d, c.ratio);
    EXPECT_FLOAT_EQ(d.elapsed(), c.expectElapsed) << c.elapsed << " + " << c.ratio;
  }
  EXPECT_FLOAT_EQ(tf->position().x, 2.5f);  // the last change was applied at once
}

TEST_F(Ext, FlipSetRangeStartFromAndSetFromAlpha) {
  float v = 0;
  TweenExt::flip(TweenExt::Tween(probe, 0, 8).SetDuration(1).SetOnUpdate([&](float x) { v = x; }));
  tf->SetPosition(Vec3(2, 0, 0));
  TweenExt::flip(TweenExt::TweenPosX(tf, 6, 1.0f));  // a move flipped before it began: from 6 back to 2
  float r = 0;
  TweenExt::setRange(TweenExt::Tween(probe, 0, 1).SetDuration(1), Vec2(2, 5)).SetOnUpdate([&](float x) { r = x; });
  // All three are a quarter of the way through: 8 to 0 gives 6, 6 to 2 gives 5, and 2 to 5 gives
  // 2.75.
  Frames(2);
  EXPECT_FLOAT_EQ(v, 6.0f);
  EXPECT_FLOAT_EQ(tf->position().x, 5.0f);
  EXPECT_FLOAT_EQ(r, 2.75f);

  Transform* other = Obj("other")->transform();
  TweenExt::startFrom(TweenExt::TweenScale(other, Vec3(2), 1.0f), Vec3(0));
  EXPECT_EQ(other->localScale(), Vec3(0));  // before any step
  float alphaNow = -1;
  // With both ends at 1, a reading of 0 can only come from the new start, which is passed to the
  // update callback during the call.
  TweenExt::startFrom(TweenExt::Tween(probe, 1, 1).SetOnUpdate([&](float x) { alphaNow = x; }), 0.0f);
  EXPECT_EQ(alphaNow, 0.0f);

  Color c;
  TweenDescr fade = TweenExt::Tween(probe, Color(1, 0, 0, 1), Color(0, 0, 1, 1)).SetDuration(1)
                        .SetOnUpdateColor([&](Color x) { c = x; });
  // This replaces just the alpha of the start colour. Red to blue at a quarter gives r 0.75 and b
  // 0.25, while alpha climbs from 0 to 0.25.
  TweenExt::setFromAlpha(fade, 0);
  Frames(2);
  EXPECT_FLOAT_EQ(c.r, 0.75f);
  EXPECT_FLOAT_EQ(c.b, 0.25f);
  EXPECT_FLOAT_EQ(c.a, 0.25f);
  // The tween stays a quarter of the way through and is shown again at once, now from green: g is
  // 0.75, and alpha is 1 as both ends have 1.
  TweenExt::startFrom(fade, Color(0, 1, 0, 1));
  EXPECT_FLOAT_EQ(c.g, 0.75f);
  EXPECT_FLOAT_EQ(c.a, 1.0f);
}

TEST_F(Ext, ABoundTweenEndsWithItsNewOwner) {
  Object* ball = Obj("ball");
  int done = 0, updates = 0;
  TweenDescr d = TweenExt::Tween(static_cast<Object*>(nullptr), 0, 1).SetDuration(1)
                     .SetOnComplete([&] { ++done; }).SetOnUpdate([&](float) { ++updates; });
  // A tween started without an owner is given the engine's own object, so it has something to live
  // on until bind moves it.
  EXPECT_EQ(d.owner()->gameObject()->name, "~TweenEngine");
  TweenExt::bind(d, ball);
  EXPECT_EQ(d.owner(), ball->transform());
  Frames(1);
  world.Destroy(ball);
  // Eleven frames in total pass the 1 s duration, so a tween that had outlived the ball would have
  // completed by now.
  Frames(10);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(d.IsActive());
}

TEST_F(Ext, SetOnUpdateParmaSelfPassesTheTweenToItsOwnCallback) {
  TweenDescr seen;
  float duration = 0;
  // The callback's payload is the tween's own descriptor, which lets the callback query the tween,
  // here for its default duration of 0.5 s.
  TweenDescr d = TweenExt::setOnUpdateParmaSelf(TweenExt::Tween(probe, Vec3(0), Vec3(1)).SetOnUpdateVector3Param(
      [&](Vec3, const Payload& p) {
        seen = p.AsDescr();
        duration = seen.duration();
      }));
  Frames(1);
  EXPECT_EQ(seen, d);
  EXPECT_FLOAT_EQ(duration, 0.5f);
}

TEST_F(Ext, SettersChangeOneCoordinate) {
  tf->SetPosition(Vec3(1, 2, 3));
  TweenExt::SetPosY(tf, 9);
  TweenExt::SetLocalPosZ(tf, -1);
  TweenExt::SetPosX(nullptr, 1);  // nothing to set
  EXPECT_EQ(tf->position(), Vec3(1, 9, -1));
  EXPECT_EQ(TweenExt::TweenColor(tf), Color::White());  // no render module: white
  // A null transform yields a descriptor with id -1, the same answer an empty handle gives.
  EXPECT_EQ(TweenExt::TweenPos(static_cast<Transform*>(nullptr), Vec3(1), 1).id(), -1);
}

TEST_F(Ext, ARangeValueTweenShowsItsStartAtTheFirstStepAndEndsOnTime) {
  std::vector<float> plain, delayed;
  TweenExt::Tween(probe->gameObject(), Vec2(10, 20)).SetOnUpdate([&](float v) { plain.push_back(v); });
  TweenExt::Tween(probe, Vec2(10, 20)).SetDelay(0.0625f).SetOnUpdate([&](float v) { delayed.push_back(v); });
  // The first step shows 10 instead of 12.5, but its 0.125 s is counted, so the second shows 15.
  // With the delay, frame two stands at 0.25 - 0.0625 = 0.1875 s, giving 13.75, and the fifth
  // frame passes the end and is held at 20.
  Frames(5);
  EXPECT_EQ(plain, (std::vector<float>{10, 15, 17.5f, 20})) << "the first frame's time still counts";
  EXPECT_EQ(delayed, (std::vector<float>{10, 13.75f, 16.25f, 18.75f, 20})) << "the start once the delay is over";
}

}  // namespace
}  // namespace sm::test
