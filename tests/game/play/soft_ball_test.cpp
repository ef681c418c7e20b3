// The soft balls and their manager: merging (one partner, the meet point, the merge velocity, the event), pushing,
// collision phases, the largest size, the colour tween and the merge feedback.
#include <gtest/gtest.h>

#include <cmath>

#include "PelluxRunTime/effects/blip.h"
#include "platform/audio/haptics.h"
#include "platform/core/time.h"
#include "platform/render/particle_system.h"
#include "tests/game/play/play_fixture.h"

namespace sm {
namespace {

using test::Alive;
using test::PlayScene;

// Centre distance at which balls of sizes a and b overlap by 0.02. Adding up the radii alone would
// leave the spheres just meeting, where rounding could decide whether the overlap query sees a
// partner.
float Touching(int a, int b) { return test::RadiusOf(a) + test::RadiusOf(b) - 0.02f; }

TEST(SoftBallMerge, TwoEqualBallsMergeOnceIntoTheNextSizeAboveTheMeetPoint) {
  PlayScene s(3);
  Ref<SoftBall> a = s.Ball(1, {0, 1, 0});
  Ref<SoftBall> b = s.Ball(1, {Touching(1, 1), 1, 0});
  EXPECT_EQ(a->labelAgent->text, "2");
  // Read before the step that starts the merge, so the time measured further down includes that
  // frame; the tolerance of one and a half frames leaves room for it.
  const double begun = s.world.clock().time;
  s.Frames(1);  // the first check to run starts the merge
  ASSERT_TRUE(a->mergedBall || b->mergedBall) << "one of them started the merge";
  // Which ball checks first is not assumed. The starter is the one whose mergedBall is set, and
  // the partner is reached through it, so the same expectations hold in either order.
  SoftBall* starter = a->mergedBall ? a.get() : b.get();
  SoftBall* partner = starter->mergedBall.get();
  EXPECT_FALSE(partner->mergedBall) << "the partner's own check never ran: it was stopped first";
  // Both balls must be out of play as soon as the merge starts: a collider or body left on would
  // let the pair be pushed apart, or be found by a third ball, during the slide.
  for (SoftBall* m : {starter, partner}) {
    EXPECT_FALSE(m->enabled());
    EXPECT_FALSE(m->sphereCollider->enabled());
    EXPECT_EQ(m->body(), nullptr) << "out of the solver";
    EXPECT_FALSE(m->bodyActor->isSimulated());
  }
  // Worked out now because both balls are gone once the merge ends: the midpoint between the
  // centres, plus the distance the merge velocity covers in mergeTime.
  const Vec3 meet = 0.5f * (starter->transform()->position() + partner->transform()->position()) +
                    starter->mergeForce * starter->mergeTime;
  // A copy, since the starter that holds mergeForce has been destroyed by the time the new ball's
  // velocity is compared with it.
  const Vec3 force = starter->mergeForce;
  EXPECT_EQ(s.log->merged, 0) << "nothing is announced during the slide";

  ASSERT_TRUE(s.FramesUntil([&] { return s.log->merged > 0; }));
  EXPECT_NEAR(s.world.clock().time - begun, 0.1, 1.5 * test::DT) << "after the 0.1 s slide";
  EXPECT_FALSE(Alive(a));
  EXPECT_FALSE(Alive(b));
  EXPECT_EQ(s.log->merged, 1);
  ASSERT_TRUE(s.log->lastMerged);
  SoftBall* merged = s.log->lastMerged.get();
  EXPECT_EQ(merged->ballSize, 2);
  EXPECT_EQ(merged->labelAgent->text, "4");
  EXPECT_TRUE(merged->bodyActor->isSimulated());
  EXPECT_TRUE(merged->enabled());
  EXPECT_TRUE(merged->sphereCollider->enabled());
  EXPECT_EQ(s.Simulated().size(), 1u);
  EXPECT_NEAR(glm::length(merged->transform()->position() - (meet + Vec3(0, 0.2f, 0))), 0.0f, 1e-4f)
      << "0.2 above the meet point";
  EXPECT_NEAR(glm::length(merged->bodyActor->linearVelocity() - force), 0.0f, 1e-4f) << "with the merge velocity";
  // One more frame after the event would bring out a second announcement, for instance if the
  // partner finished a merge of its own.
  s.Frames(1);
  EXPECT_EQ(s.log->merged, 1) << "once";
}

// Disables both balls so that no check of their own starts a merge, then writes the motion samples
// by hand and calls Merge directly. The frame in between gives Time::deltaTime() a real value,
// which the velocity is divided by.
TEST(SoftBallMerge, TheMergeVelocityIsHalfTheFasterBallsAndMovesTheMeetPoint) {
  PlayScene s(3);
  SoftBall* a = s.Ball(1, {0, 1, 0});
  SoftBall* b = s.Ball(1, {Touching(1, 1), 1, 0});
  a->SetEnabled(false);  // only explicit checks below
  b->SetEnabled(false);
  s.Frames(1);
  // Moved 0.3 units in its last sample at 60 frames per second: 0.3 x 60 x 0.5 = 9 units/s.
  a->lastPos->direction = {0.3f, 0, 0};
  // The slower sample points along z, so a merge that used it by mistake would show a mergeForce.x
  // of 0 instead of 9.
  b->lastPos->direction = {0, 0, 0.1f};
  // Saved before Merge, which starts the slide that moves both balls and ends with their
  // destruction.
  const Vec3 pa = a->transform()->position(), pb = b->transform()->position();
  a->Merge(b);
  EXPECT_NEAR(a->mergeForce.x, 0.3f / Time::deltaTime() * 0.5f, 1e-3f);
  EXPECT_NEAR(a->mergeForce.x, 9.0f, 1e-3f);
  EXPECT_EQ(a->mergeForce.y, 0.0f);
  // Half the gap from a towards b gives the midpoint, and 9 units/s over the 0.1 s slide adds 0.9
  // along x. The new ball is expected another 0.2 higher.
  const Vec3 meet = pa + 0.5f * (pb - pa) + a->mergeForce * 0.1f;
  EXPECT_NEAR(meet.x - (pa.x + pb.x) * 0.5f, 0.9f, 1e-4f) << "0.9 units beyond the midpoint";

  ASSERT_TRUE(s.FramesUntil([&] { return s.log->merged > 0; }));
  SoftBall* merged = s.log->lastMerged.get();
  ASSERT_NE(merged, nullptr);
  EXPECT_NEAR(glm::length(merged->transform()->position() - (meet + Vec3(0, 0.2f, 0))), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::length(merged->bodyActor->linearVelocity() - Vec3(9, 0, 0)), 0.0f, 1e-3f)
      << "it carries the merge velocity";

  // On a tie the partner's sampler is used.
  PlayScene t(3);
  // Both samples are 0.1 long but lie on different axes, so the axis of the result tells whose was
  // taken: d's gives x = 0 and z = 0.1 x 60 x 0.5 = 3.
  SoftBall* c = t.Ball(1, {0, 1, 0});
  SoftBall* d = t.Ball(1, {Touching(1, 1), 1, 0});
  c->SetEnabled(false);
  d->SetEnabled(false);
  t.Frames(1);
  c->lastPos->direction = {0.1f, 0, 0};
  d->lastPos->direction = {0, 0, 0.1f};
  c->Merge(d);
  EXPECT_EQ(c->mergeForce.x, 0.0f);
  EXPECT_GT(c->mergeForce.z, 0.0f);
}

TEST(SoftBallMerge, APausedClockHandsOnNoVelocity) {
  PlayScene s(3);
  SoftBall* a = s.Ball(1, {0, 1, 0});
  SoftBall* b = s.Ball(1, {Touching(1, 1), 1, 0});
  a->SetEnabled(false);
  b->SetEnabled(false);
  s.Frames(1);
  Time::SetTimeScale(0);
  // The new time scale reaches Time::deltaTime() with the next step, so a frame has to pass before
  // Merge can meet a frame time of 0.
  s.Frames(1);  // the frame time is now 0
  ASSERT_EQ(Time::deltaTime(), 0.0f);
  a->lastPos->direction = {0.3f, 0, 0};
  a->Merge(b);
  EXPECT_EQ(a->mergeForce, Vec3(0.0f)) << "no division by a zero frame time";
  // Time must run again for the slide to end. The 0.1 s it takes is followed by two spare frames
  // before the event is counted.
  Time::SetTimeScale(1);
  s.Seconds(0.1f);
  s.Frames(2);
  ASSERT_EQ(s.log->merged, 1);
  const Vec3 v = s.log->lastMerged->bodyActor->linearVelocity();
  // Dividing by a zero frame time would give infinity for x and could give NaN for the zero
  // components, and both would spread through the meet point into the new ball's position. Hence
  // velocity and position are both checked.
  EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
  EXPECT_TRUE(std::isfinite(s.log->lastMerged->transform()->position().x));
}

// The partners lie at equal distances on either side, so distance cannot decide between them and
// the order of the query's hits must. The test reads that order back rather than assuming left or
// right.
TEST(SoftBallMerge, ABallTouchingTwoEqualPartnersMergesWithTheFirstHitOnly) {
  PlayScene s(3);
  SoftBall* middle = s.Ball(1, {0, 1, 0});
  SoftBall* right = s.Ball(1, {Touching(1, 1), 1, 0});
  SoftBall* left = s.Ball(1, {-Touching(1, 1), 1, 0});
  right->SetEnabled(false);  // only the middle ball checks; its partners stay in play
  left->SetEnabled(false);
  // The second frame gives the middle ball a chance to take the other partner as well, which it
  // must not do once it has been stopped.
  s.Frames(2);
  ASSERT_TRUE(middle->mergedBall);
  // The first of the two partners in the query's hit order.
  SoftBall* first = nullptr;
  // The query's results are still those of the check that started the merge, as the middle ball
  // has been disabled since. Entries below overlapCount count as hits. A collider's ball is looked
  // up on the parent object, and the middle ball itself is passed over, because its own sphere may
  // be among the hits.
  for (int i = 0; i < middle->overlapSphere->overlapCount && !first; ++i) {
    Collider* c = middle->overlapSphere->hitResult[size_t(i)].get();
    SoftBall* o = c ? c->transform()->parent() ? c->transform()->parent()->gameObject()->GetComponent<SoftBall>()
                                               : nullptr
                    : nullptr;
    if (o && o != middle) first = o;
  }
  EXPECT_EQ(middle->mergedBall.get(), first);
  SoftBall* other = first == right ? left : right;
  EXPECT_TRUE(other->sphereCollider->enabled()) << "the second partner stays a normal ball";
  EXPECT_TRUE(other->bodyActor->isSimulated());
  // Twice the length of the slide, so the merge is over and a second one would have been
  // announced.
  s.Seconds(0.2f);
  EXPECT_EQ(s.log->merged, 1);
  EXPECT_TRUE(other->bodyActor->isSimulated());
  EXPECT_FALSE(other->gameObject()->isDestroying());
}

// Sizes 1 and 2 overlap but differ, so CollisionUpdate can push but not merge them. With both
// balls disabled, the explicit calls below are the only checks that run.
TEST(SoftBallPush, PushesFollowTheMovingBallsMotionOnly) {
  PlayScene s(3);
  SoftBall* small = s.Ball(1, {0, 1, 0});
  SoftBall* big = s.Ball(2, {Touching(1, 2), 1, 0});
  small->SetEnabled(false);
  big->SetEnabled(false);
  s.Frames(1);

  // Both at rest: no push, no merge.
  small->lastPos->direction = Vec3(0.0f);
  big->lastPos->direction = Vec3(0.0f);
  // The balls have already been through a frame of the solver, so their velocities are compared
  // with these baselines and not with zero. No frame runs between here and the last expectation,
  // which is why unchanged velocities can be compared exactly.
  Vec3 vSmall = small->bodyActor->linearVelocity(), vBig = big->bodyActor->linearVelocity();
  small->CollisionUpdate();
  big->CollisionUpdate();
  EXPECT_EQ(small->bodyActor->linearVelocity(), vSmall);
  EXPECT_EQ(big->bodyActor->linearVelocity(), vBig);
  EXPECT_FALSE(small->mergedBall);

  // The small ball moved 0.1 in its last sample: its check pushes the big ball by 0.1 x 4 along small -> big; the
  // resting big ball's check pushes nothing.
  small->lastPos->direction = {0.1f, 0, 0};
  small->CollisionUpdate();
  big->CollisionUpdate();
  // Direction from the pushing ball to the pushed one. The expected change is 0.1 x 4 = 0.4 along
  // it, added to the velocity the big ball already had.
  const Vec3 dir = math::SafeNormalize(big->transform()->position() - small->transform()->position());
  EXPECT_NEAR(glm::length(big->bodyActor->linearVelocity() - vBig - dir * 0.4f), 0.0f, 1e-4f);
  EXPECT_EQ(small->bodyActor->linearVelocity(), vSmall) << "a resting ball pushes nothing";
}

TEST(SoftBallManagerTest, EveryBallPutIntoPlayGetsTheNextPhase) {
  PlayScene s(3);
  EXPECT_EQ(s.manager->phase, 1);
  SoftBall* a = s.Ball(1, {0, 1, 0});
  SoftBall* b = s.Ball(1, {3, 1, 0});
  SoftBall* c = s.Ball(2, {-3, 1, 0});
  EXPECT_EQ(a->bodyActor->GetCollisionPhase(), 2);
  EXPECT_EQ(b->bodyActor->GetCollisionPhase(), 3);
  EXPECT_EQ(c->bodyActor->GetCollisionPhase(), 4);
  // Asking for a phase also uses it up: 5 is handed out here, so the next ball gets 6.
  EXPECT_EQ(s.manager->GetNewPhase(), 5);
  // A merge's ball too.
  SoftBall* d = s.Ball(1, {3 + Touching(1, 1), 1, 0});
  // This ball overlaps b, its equal in size, so the two merge in the frames below. The ball that
  // comes out of the merge takes the following phase, 7.
  EXPECT_EQ(d->bodyActor->GetCollisionPhase(), 6);
  s.Frames(2);
  s.Seconds(0.15f);
  ASSERT_EQ(s.log->merged, 1);
  EXPECT_EQ(s.log->lastMerged->bodyActor->GetCollisionPhase(), 7);
}

TEST(SoftBallManagerTest, SpawnedBallsStartStoppedAndSizesBeyondTheTemplatesGiveNothing) {
  PlayScene s(3);
  const size_t before = s.world.objectCount();
  // Sizes count from 1 and this scene has three templates, so 0 and 4 are the nearest values
  // outside the range on either side. Both must return null before anything is cloned, which the
  // object count confirms.
  EXPECT_EQ(s.manager->SpawnBall({0, 0, 0}, 4), nullptr);
  EXPECT_EQ(s.manager->SpawnBall({0, 0, 0}, 0), nullptr);
  EXPECT_EQ(s.world.objectCount(), before) << "nothing cloned";
  EXPECT_EQ(SoftBallManager::GetMaterialBySize(4), nullptr);
  // The material of size n sits at index n - 1, so size 2 has materials[1].
  EXPECT_EQ(SoftBallManager::GetMaterialBySize(2), s.materials[1]);
  EXPECT_EQ(SoftBallManager::maxBallSize(), 3);
  EXPECT_TRUE(s.manager->isValidSize(3));
  EXPECT_FALSE(s.manager->isValidSize(4));

  SoftBall* b = s.manager->SpawnBall({1, 2, 3}, 2);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->transform()->parent(), nullptr);
  EXPECT_EQ(b->transform()->position(), Vec3(1, 2, 3));
  EXPECT_FALSE(b->enabled());
  EXPECT_FALSE(b->sphereCollider->enabled());
  EXPECT_FALSE(b->bodyActor->isSimulated());
  // Twice the radius for its size, enlarged by 5 percent: a radius of 0.5 would give 1.05.
  EXPECT_EQ(b->diameter(), 2 * test::RadiusOf(2) * 1.05f);
  s.Frames(10);
  EXPECT_EQ(b->transform()->position(), Vec3(1, 2, 3)) << "a stopped ball neither falls nor collides";
}

TEST(SoftBallManagerTest, TwoBallsOfTheLargestSizeVanishWithoutEvent) {
  PlayScene s(3);
  // The tap counter is shared by the whole process and may already be above zero, so the test
  // compares it with its value at the start.
  const int taps = Haptics::mediumImpactCount();
  Ref<SoftBall> a = s.Ball(3, {0, 1, 0});
  Ref<SoftBall> b = s.Ball(3, {Touching(3, 3), 1, 0});
  // Equal size is enough for CanMerge, even at the top. The pair therefore goes through the normal
  // slide, and only the spawning of a size 4 ball yields nothing.
  EXPECT_TRUE(SoftBallManager::CanMerge(a.get(), b.get()));
  s.Frames(2);
  s.Seconds(0.15f);
  EXPECT_FALSE(Alive(a));
  EXPECT_FALSE(Alive(b));
  EXPECT_TRUE(s.Simulated().empty());
  EXPECT_EQ(s.log->merged, 0);
  EXPECT_EQ(Haptics::mediumImpactCount(), taps) << "no feedback either";
}

TEST(SoftBallManagerTest, TheColourTweenRunsTowardsTheNextSizeAndIsSkippedWithoutOne) {
  PlayScene s(3);
  SoftBall* mid = s.Ball(2, {0, 1, 0}, false);
  SoftBall* top = s.Ball(3, {3, 1, 0}, false);
  top->TweenMaterial();
  EXPECT_FALSE(top->matTween.isTweening()) << "no template of size 4";
  EXPECT_FALSE(top->mainRenderer->hasOwnMaterial());
  mid->TweenMaterial();
  ASSERT_TRUE(mid->matTween.isTweening());
  // The id identifies the running tween. A second call that restarted the tween would replace the
  // id and begin the colour change again.
  const int id = mid->matTween.unwrapValue();
  mid->TweenMaterial();
  EXPECT_EQ(mid->matTween.unwrapValue(), id) << "a running colour tween is left alone";
  s.Seconds(0.45f);
  EXPECT_FALSE(mid->matTween.isTweening());
  const Color c = mid->mainRenderer->material()->color();
  // Index 2 holds the colour of size 3, the one after the ball's own size 2.
  const Color want = s.materials[2]->color();
  EXPECT_NEAR(c.r, want.r, 1e-3f);
  EXPECT_NEAR(c.g, want.g, 1e-3f);
  // The tween has to colour the renderer's own copy of the material. Writing to the shared one
  // would recolour the other balls of size 2 too.
  EXPECT_EQ(s.materials[1]->color(), test::ColorOf(2)) << "the shared material is untouched";
}

TEST(PositiveFeedbackTest, AMergePlaysTheBlipASplashInTheNewBallsColourAndATap) {
  PlayScene s(3);
  const int taps = Haptics::mediumImpactCount();
  s.Ball(1, {0, 1, 0});
  s.Ball(1, {Touching(1, 1), 1, 0});
  s.Frames(2);
  s.Seconds(0.1f);
  s.Frames(1);
  ASSERT_EQ(s.log->merged, 1);
  EXPECT_EQ(Haptics::mediumImpactCount(), taps + 1);
  std::vector<ParticleSystem*> splashes;
  s.world.FindObjectsOfType(splashes);
  ASSERT_EQ(splashes.size(), 1u);
  // Two balls of size 1 merged, so the splash must show the colour of size 2.
  EXPECT_EQ(splashes[0]->startColor, test::ColorOf(2)) << "the new ball's colour, not the merged balls'";
  EXPECT_NEAR(glm::length(splashes[0]->transform()->position() - s.blipObject->transform()->position()), 0, 1e-5f)
      << "blip and splash at the new ball";
  // Slightly more than the splash's 3 seconds. The list is emptied afterwards because its pointer
  // refers to an object that no longer exists, and so that the last check speaks for the second
  // search alone.
  s.Seconds(3.1f);
  splashes.clear();
  s.world.FindObjectsOfType(splashes);
  EXPECT_TRUE(splashes.empty()) << "the splash is gone 3 seconds later";
}

}  // namespace
}  // namespace sm
