/*
 * Runs the following, turning and approaching components inside a headless world and checks where
 * the transforms end up. Tests add a component to the shared mover, usually point it at the shared
 * leader, then step the world in small fixed slices so that tweens and per-frame updates advance
 * by a known amount of time. Exact checks cover what happens at the call itself, such as tween
 * counts and start jumps, while motion over time is compared with a tolerance. Targets and axes
 * have to be set before a follow is started, because starting without them creates no tweens.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PelluxRunTime/input/last_pos.h"
#include "PelluxRunTime/motion/approacher.h"
#include "PelluxRunTime/motion/follow_position.h"
#include "PelluxRunTime/motion/follow_rotation.h"
#include "PelluxRunTime/motion/lerp_point.h"
#include "PelluxRunTime/motion/look_forward.h"
#include "platform/tween/tween_engine.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

// The tolerance bounds the length of the difference vector, so it is a radius around the wanted
// point and not a limit per axis.
void ExpectVec(Vec3 got, Vec3 want, float tol, const char* what) {
  EXPECT_NEAR(glm::length(got - want), 0, tol) << what << ": got (" << got.x << ", " << got.y << ", " << got.z
                                               << "), want (" << want.x << ", " << want.y << ", " << want.z << ")";
}

// The world is declared first because the initialisers of mover and leader create their objects in
// it.
struct FollowTest : ::testing::Test {
  World world{test::Headless()};
  Object* mover = world.CreateObject("mover");
  Transform* leader = world.CreateObject("leader")->transform();
  // The step count is rounded, not truncated: a float quotient that lands just under a whole
  // number would otherwise lose a step. Seconds(20, 1/60) gives 1200 steps.
  void Seconds(float s, float dt = 0.01f) {
    for (int i = 0, n = int(std::lround(s / dt)); i < n; ++i) world.Step(dt);
  }
  // Counts the ids the component holds that the engine still runs, so a stale id in the list shows
  // up as a lower number than tweens.size(). The const_cast is there because the engine is looked
  // up from a non-const world.
  [[nodiscard]] int Live(const FollowPosition& f) const {
    int n = 0;
    for (int id : f.tweens) n += TweenEngine::Of(const_cast<World&>(world)).IsActive(id);
    return n;
  }
};

// The speed is not set here, so the 2 units per second are the component's default. One step
// covers 0.02 on each axis, about 0.028 along the diagonal, so a tolerance of 0.03 allows for one
// step more or less. The leader's height of 5 must not leak into y.
TEST_F(FollowTest, LinearFollowOfXAndZMovesEachAxisAtItsSpeedAndLeavesTheHeight) {
  leader->SetPosition({10, 5, -10});
  auto* f = mover->AddComponent<FollowPosition>();
  f->target = leader;
  f->properties = FollowPosition::Property::PositionX | FollowPosition::Property::PositionZ;
  f->followType = FollowPosition::Type::Linear;
  f->Follow();
  ASSERT_EQ(f->tweens.size(), 2u) << "one tween per followed axis";
  Seconds(1);
  ExpectVec(mover->transform()->position(), {2, 0, -2}, 0.03f, "2 units per second on x and z, y untouched");
}

// The parent sits at x = 100 to tell the two spaces apart: following the leader's world position
// would settle at local x = -99 instead of 1.
TEST_F(FollowTest, AllThreeLocalAxesFollowAsOneTweenOnTheLocalPosition) {
  Transform* parent = world.CreateObject("parent")->transform();
  parent->SetPosition({100, 0, 0});
  mover->transform()->SetParent(parent, false);
  leader->SetLocalPosition({1, 2, 3});  // at the root: its local position is its world position
  auto* f = mover->AddComponent<FollowPosition>();
  f->target = leader;
  f->properties = FollowPosition::Property::PositionX | FollowPosition::Property::PositionY |
                  FollowPosition::Property::PositionZ;
  f->local = true;
  EXPECT_TRUE(f->hasAllProperties());
  f->Follow();
  ASSERT_EQ(f->tweens.size(), 1u);
  Seconds(3);
  ExpectVec(mover->transform()->localPosition(), {1, 2, 3}, 1e-3f, "local follows local");
  ExpectVec(mover->transform()->position(), {101, 2, 3}, 1e-3f, "so the world place keeps the parent's offset");
}

// Covers the two cases that start nothing, then a restart. The ids are copied before the second
// Follow() because that call replaces the list; the old ones must be dead and exactly two new ones
// live, or two sets would pull on the same axes.
TEST_F(FollowTest, RestartingKeepsOneSetAndNothingFollowsWithoutTargetOrAxes) {
  auto* f = mover->AddComponent<FollowPosition>();
  f->properties = FollowPosition::Property::PositionY;
  f->Follow();
  EXPECT_TRUE(f->tweens.empty()) << "no target";
  f->target = leader;
  f->properties = FollowPosition::Property::None;
  f->Follow();
  EXPECT_TRUE(f->tweens.empty()) << "no axis";
  f->properties = FollowPosition::Property::PositionX | FollowPosition::Property::PositionY;
  f->Follow();
  std::vector<int> first = f->tweens;
  f->Follow();
  EXPECT_EQ(f->tweens.size(), 2u);
  for (int id : first) EXPECT_FALSE(TweenEngine::Of(world).IsActive(id)) << "the first set was cancelled";
  EXPECT_EQ(Live(*f), 2);
  f->Cancel();
  EXPECT_TRUE(f->tweens.empty());
}

// The object is inactive while its fields are filled in, so the follow cannot start before it has
// a target. Activation alone starts it, with no call to Follow(), and the single axis gives a
// single tween.
TEST_F(FollowTest, EnablingStartsTheFollowAndTheSpringLawArrives) {
  leader->SetPosition({0, 4, 0});
  Object* later = world.CreateObject("later");
  later->SetActive(false);
  auto* f = later->AddComponent<FollowPosition>();
  f->target = leader;
  f->properties = FollowPosition::Property::PositionY;
  f->followType = FollowPosition::Type::Spring;
  EXPECT_TRUE(f->tweens.empty());
  later->SetActive(true);
  EXPECT_EQ(Live(*f), 1);
  Seconds(8);
  EXPECT_NEAR(later->transform()->position().y, 4, 0.05f);
}

// No start call is needed here: stepping the world is enough. The target's yaw of 90 plus the
// offset of 90 makes 180, which turns +z into -z.
TEST_F(FollowTest, FollowRotationSettlesOnTheTargetTurnedByTheOffset) {
  leader->SetEulerAngles({0, 90, 0});
  auto* r = mover->AddComponent<FollowRotation>();
  r->target = leader;
  r->angleOffset = {0, 90, 0};
  Seconds(2);
  ExpectVec(mover->transform()->forward(), {0, 0, -1}, 1e-3f, "yaw 90 then 90 more faces -z");
}

// The heading comes from the change in position between samples. Without movement there is no
// direction to face, so the rotation has to stay as it is, both before the first move and after
// the last one.
TEST_F(FollowTest, LookForwardTurnsToTheHeadingAndKeepsItWhenStopped) {
  auto* look = mover->AddComponent<LookForward>();
  ASSERT_NE(mover->GetComponent<LastPos>(), nullptr) << "the sampler is added at creation";
  EXPECT_EQ(look->lastPos.get(), mover->GetComponent<LastPos>());
  Transform* t = mover->transform();
  Seconds(0.5f);
  ExpectVec(t->forward(), {0, 0, 1}, 1e-5f, "standing still keeps the rotation");
  for (int i = 0; i < 50; ++i) {
    t->SetPosition(t->position() + Vec3(0.05f, 0, 0));
    world.Step(0.01f);
  }
  ExpectVec(t->forward(), {1, 0, 0}, 1e-3f, "moving along +x faces +x");
  Seconds(0.5f);
  ExpectVec(t->forward(), {1, 0, 0}, 1e-3f, "and keeps facing it once stopped");
}

// Moving along +z alone would leave the rotation at identity, so the whole turn to +x seen here
// comes from the offset.
TEST_F(FollowTest, LookForwardAppliesItsOffsetAfterTheHeading) {
  auto* look = mover->AddComponent<LookForward>();
  look->angleOffset = {0, 90, 0};
  Transform* t = mover->transform();
  for (int i = 0; i < 50; ++i) {
    t->SetPosition(t->position() + Vec3(0, 0, 0.05f));
    world.Step(0.01f);
  }
  ExpectVec(t->forward(), {1, 0, 0}, 1e-3f, "moving +z with a quarter turn faces +x");
}

// Checking the distance after every step pins the callback to the first update at or under 0.25: a
// late call would leave a step that is close but has no call yet. The loop ends after 300 steps,
// so a follow that never arrives fails the count instead of hanging.
TEST_F(FollowTest, ApproacherCallsBackOnceOnTheFirstCloseUpdateThenStops) {
  leader->SetPosition({10, 0, 0});
  auto* a = mover->AddComponent<Approacher>();
  int calls = 0;
  float distanceAtCall = -1;
  a->MoveTo(leader, 0.2f, 0.25f).SetOnComplete([&] {
    ++calls;
    distanceAtCall = glm::distance(mover->transform()->position(), leader->position());
  });
  Transform* t = mover->transform();
  for (int i = 0; i < 300 && calls == 0; ++i) {
    world.Step(0.01f);
    float d = glm::distance(t->position(), leader->position());
    // The loop condition was tested before this step, and the step itself may have made the call;
    // only a step without one must still be outside the threshold.
    if (calls == 0) {
      EXPECT_GT(d, 0.25f) << "no call while still further than the threshold";
    }
  }
  ASSERT_EQ(calls, 1);
  EXPECT_LE(distanceAtCall, 0.25f);
  EXPECT_GT(distanceAtCall, 0.0f) << "it stops at the threshold, not on the target";
  Vec3 stopped = t->position();
  Seconds(1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(t->position(), stopped) << "the follow was cancelled on arrival";
  EXPECT_TRUE(a->followTween.isNotTweening());
}

// Each setter restarts the follow and jumps at once, without a world step. With the leader at 8,
// ratio 0 stays at 0, ratio 0.5 goes to 4, and the restart from SetDelay covers half of the
// remaining 4 and lands on 6. The next 0.95 s stay inside the 1 s delay, and 0.2 s more leaves
// about 0.15 s of real following.
TEST_F(FollowTest, EachRestartJumpsItsRatioOfWhatIsLeftAndTheDelayHoldsTheFollow) {
  leader->SetPosition({8, 0, 0});
  auto* a = mover->AddComponent<Approacher>();
  Transform* t = mover->transform();
  a->MoveTo(leader, 0.2f, 0.25f);
  EXPECT_FLOAT_EQ(t->position().x, 0);
  a->SetStartRatio(0.5f);
  EXPECT_FLOAT_EQ(t->position().x, 4);
  a->SetDelay(1);
  EXPECT_FLOAT_EQ(t->position().x, 6);
  Seconds(0.95f);
  EXPECT_FLOAT_EQ(t->position().x, 6) << "waiting out the delay";
  Seconds(0.2f);
  EXPECT_GT(t->position().x, 6.1f);
  a->CancelTween();
  float x = t->position().x;
  Seconds(0.2f);
  EXPECT_EQ(t->position().x, x);
}

// Goes through every call that would restart a follow, with the target missing or null. Neither
// the start ratio nor the huge threshold may move the object or count as an arrival.
TEST_F(FollowTest, ApproacherWithoutTargetStartsNothingAndNeverCallsBack) {
  auto* a = mover->AddComponent<Approacher>();
  int calls = 0;
  a->SetOnComplete([&] { ++calls; });
  a->stopTreshold = 1e9f;  // any follow that ran would count as arrived at its first update
  a->SetStartRatio(0.5f);
  a->SetDelay(0);
  a->MoveTo(nullptr, 0.2f, 1e9f);
  EXPECT_TRUE(a->followTween.isNotTweening());
  EXPECT_EQ(TweenEngine::Of(world).liveCount(), 0);
  Seconds(0.5f);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(mover->transform()->position(), Vec3(0));
}

// With ends at (0, 0, 0) and (10, 4, 0) the point is x = 5 and y = 4 - 0.6 * 4 = 1.6. The object
// only eases toward that point, hence the long run and its looser tolerance. Were it still
// updating after the end moves to x = 20, it would head for x = 10.
TEST_F(FollowTest, LerpPointSettlesBetweenItsEnds) {
  Transform* b = world.CreateObject("end")->transform();
  b->SetPosition({10, 4, 0});
  auto* lp = mover->AddComponent<LerpPoint>();
  lp->startPos = leader;
  lp->endPos = b;
  EXPECT_FLOAT_EQ(lp->maxY(), 4);
  EXPECT_FLOAT_EQ(lp->minY(), 0);
  Seconds(20, 1.0f / 60);
  ExpectVec(lp->midPos, {5, 1.6f, 0}, 1e-5f, "the point");
  ExpectVec(mover->transform()->position(), {5, 1.6f, 0}, 1e-3f, "half way across, 60% down from 4");
  lp->updating = false;
  b->SetPosition({20, 4, 0});
  Seconds(1);
  ExpectVec(mover->transform()->position(), {5, 1.6f, 0}, 1e-3f, "it holds while not updating");
}

}  // namespace
}  // namespace sm
