/*
 * Checks the components that move, turn or restore an object: a throw along an arc, a relative
 * move, a spin and a saved pose. The arc's numbers are first tested alone through ComputeArc, then
 * the same settings are played in a headless world stepped in 0.01 s frames. Some components play
 * on their first frame and others wait for Play, so the opening step in a test is often what
 * starts the motion. Tests that play again, cancel or end a loop check what becomes of the motion
 * already running.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PelluxRunTime/motion/throw_motion.h"
#include "PelluxRunTime/motion/transform_saver.h"
#include "PelluxRunTime/motion/tween_position.h"
#include "PelluxRunTime/motion/tween_rotation.h"
#include "platform/core/log.h"
#include "platform/tween/tween_engine.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

void ExpectVec(Vec3 got, Vec3 want, float tol, const char* what) {
  EXPECT_NEAR(glm::length(got - want), 0, tol) << what << ": got (" << got.x << ", " << got.y << ", " << got.z
                                               << "), want (" << want.x << ", " << want.y << ", " << want.z << ")";
}

struct ThrowTest : ::testing::Test {
  World world{test::Headless()};
  Object* obj = world.CreateObject("obj");
  Transform* t = obj->transform();
  void Seconds(float s, float dt = 0.01f) {
    for (int i = 0, n = int(std::lround(s / dt)); i < n; ++i) world.Step(dt);
  }
  // Heading about +y in degrees, 0..360.
  float Heading() const {
    Vec3 f = t->forward();
    float deg = std::atan2(f.x, f.z) * RAD2DEG;
    return deg < 0 ? deg + 360 : deg;
  }
};

// Rising 3 in 0.3 s takes a launch speed of 2 * 3 / 0.3 = 20 and a pull of 20 / 0.3 = 66.67.
// Landing 3 below the start means falling 6, which takes sqrt(2 * 6 / 66.67) = 0.424 s, or 0.724 s
// with the rise. An arc is real only if that root is real and the divisions have a result.
TEST(ThrowArc, WorkedNumbersAndSettingsWithoutARealArc) {
  struct Row {
    Vec3 offset;
    float timeToHeight, height;
    bool valid;
    float v0, a, fall, duration;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Row rows[] = {
      {{4, 0, 0}, 0.3f, 3, true, 20, -66.6667f, 0.3f, 0.6f},
      {{0, -3, 0}, 0.3f, 3, true, 20, -66.6667f, 0.424264f, 0.724264f},
      {{0, 3, 0}, 0.3f, 3, true, 20, -66.6667f, 0, 0.3f},  // lands right at the top
      {{0, 2, 0}, 0.3f, 1, false},                         // the top is below the landing point
      {{0, 0, 0}, 0, 3, false},
      {{0, 0, 0}, -0.3f, 3, false},
      {{0, 0, 0}, 0.3f, 0, false},                          // no rise: 0 / 0
      {{0, -5, 0}, 0.3f, -1, false},                        // thrown downward: the root is imaginary again
      {{0, 0, 0}, nan, 3, false},
  };
  World world{test::Headless()};
  auto* m = world.CreateObject("o")->AddComponent<ThrowMotion>();
  for (const Row& r : rows) {
    m->offset = r.offset;
    m->timeToHeight = r.timeToHeight;
    m->height = r.height;
    ThrowMotion::Arc arc = m->ComputeArc();
    SCOPED_TRACE(testing::Message() << "offset.y " << r.offset.y << " timeToHeight " << r.timeToHeight
                                    << " height " << r.height);
    ASSERT_EQ(arc.valid, r.valid);
    // Rows without an arc leave their expected numbers at zero, so there is nothing to compare.
    if (!r.valid) continue;
    EXPECT_NEAR(arc.launchSpeed, r.v0, 1e-4f);
    EXPECT_NEAR(arc.acceleration, r.a, 1e-3f);
    EXPECT_NEAR(arc.fallTime, r.fall, 1e-5f);
    EXPECT_NEAR(arc.duration, r.duration, 1e-5f);
  }
}

TEST_F(ThrowTest, TheDefaultThrowPeaksAtItsHeightAndLandsAtTheOffset) {
  t->SetPosition({1, 2, 3});
  auto* m = obj->AddComponent<ThrowMotion>();
  m->offset = {4, 0, 0};
  m->Play();
  EXPECT_FLOAT_EQ(m->mainTween.tween().duration(), 0.6f);
  Seconds(0.3f);
  ExpectVec(t->position(), {3, 5, 3}, 0.02f, "the top: half way along, 3 up");
  Seconds(0.35f);
  ExpectVec(t->position(), {5, 2, 3}, 1e-4f, "landed 4 along x at the start height");
  EXPECT_TRUE(m->mainTween.isNotTweening());
}

TEST_F(ThrowTest, ADropThrowFallsBelowTheStartAndCancelLeavesItHanging) {
  auto* m = obj->AddComponent<ThrowMotion>();
  m->offset = {0, -3, 0};
  m->Play();
  // The fall covers 6 units, twice the rise, and under the same pull it takes sqrt(2) times as
  // long.
  EXPECT_NEAR(m->mainTween.tween().duration(), 0.3f + 0.3f * std::sqrt(2.0f), 1e-5f);
  Seconds(0.8f);
  ExpectVec(t->position(), {0, -3, 0}, 1e-4f, "landed 3 below");
  // The second throw starts from the landing point at y = -3. After 0.2 s it has gained about 4 -
  // 1.33 = 2.67, which puts it near -0.33.
  m->Play();
  Seconds(0.2f);
  Vec3 midAir = t->position();
  EXPECT_GT(midAir.y, -1);
  m->Cancel();
  Seconds(0.5f);
  EXPECT_EQ(t->position(), midAir);
}

TEST_F(ThrowTest, AThrowWithoutARealArcIsRefusedAndLeavesTheObject) {
  LogCapture log;
  t->SetPosition({1, 1, 1});
  auto* m = obj->AddComponent<ThrowMotion>();
  m->offset = {2, 5, 0};  // above the top of a 3-unit arc
  m->Play();
  // With the landing height back in reach, the zero time alone must cause the second refusal. Each
  // refused Play logs once, which gives the count of two below.
  m->timeToHeight = 0;
  m->offset = {2, 0, 0};
  m->Play();
  EXPECT_TRUE(m->mainTween.isNotTweening());
  Seconds(0.5f);
  EXPECT_EQ(t->position(), Vec3(1, 1, 1));
  EXPECT_EQ(log.Count("ThrowMotion on 'obj'"), 2);
}

TEST_F(ThrowTest, TweenPositionSecondPlayJumpsToTheEndFirst) {
  auto* p = obj->AddComponent<TweenPosition>();
  world.Step(0.01f);  // Start plays it
  ASSERT_TRUE(p->moveTween.isTweening());
  Seconds(0.49f);
  EXPECT_NEAR(t->position().y, 0.5f, 0.02f);
  p->Play();
  // The move is relative, so playing again from half way would end at 1.5. Finishing the running
  // move first keeps the steps whole: 1, then 2.
  EXPECT_FLOAT_EQ(t->position().y, 1) << "the running move finished at its end first";
  Seconds(1.05f);
  EXPECT_FLOAT_EQ(t->position().y, 2) << "then one more unit";
  EXPECT_TRUE(p->moveTween.isNotTweening());
}

TEST_F(ThrowTest, CancelLoopEndsAnEndlessPingPongAfterOneMoreTrip) {
  auto* p = obj->AddComponent<TweenPosition>();
  p->loop = true;
  // With -1 the loop has no end of its own, so after 5.2 s, more than ten legs of 0.5 s, it must
  // still be running.
  p->loopPingPong = -1;
  p->time = 0.5f;
  world.Step(0.01f);
  Seconds(5.2f);
  ASSERT_TRUE(p->moveTween.isTweening()) << "endless";
  p->CancelLoop();
  // The trip out and back takes 2 * 0.5 = 1 s; the extra frames let the tween finish.
  Seconds(1.05f);  // at most one trip out and back
  EXPECT_TRUE(p->moveTween.isNotTweening());
  EXPECT_NEAR(t->position().y, 0, 1e-5f) << "a ping-pong ends where it started";
  p->CancelLoop();  // nothing running: nothing happens
  p->Reset();
}

TEST_F(ThrowTest, TweenRotationNormalisesItsAxisAndSpinsItsTurnsInItsTime) {
  auto* r = obj->AddComponent<TweenRotation>();
  r->axis = {0, 5, 0};
  r->amount = 2;
  r->time = 1.5f;
  r->easeType = EaseType::Linear;
  // The first frame both normalises the axis and starts the spin, so the fields have to be set
  // before it.
  world.Step(0.01f);
  ExpectVec(r->axis, {0, 1, 0}, 0, "normalised in place");
  TweenDescr d = r->spinTween.tween();
  EXPECT_FLOAT_EQ(d.duration(), 1.5f);
  EXPECT_EQ(d.ease(), EaseType::Linear);
  Seconds(0.36f);  // about a quarter of the time: half a turn
  // Two turns in 1.5 s are 480 degrees a second, so 0.37 s gives 177.6. Reading elapsed() ties the
  // expectation to the tween's own clock rather than to a count of frames.
  EXPECT_NEAR(Heading(), std::fmod(d.elapsed() / 1.5f * 720, 360.0f), 0.5f) << "two turns spread evenly";
  EXPECT_NEAR(Heading(), 180, 6);
  Seconds(1.2f);
  EXPECT_TRUE(r->spinTween.isNotTweening());
  EXPECT_NEAR(math::Angle(t->rotation(), math::IDENTITY), 0, 0.1f) << "two whole turns";
}

TEST_F(ThrowTest, TweenRotationRepeatsForEverAndAZeroAxisStaysZero) {
  auto* r = obj->AddComponent<TweenRotation>();
  r->axis = {0, 1, 0};
  r->loopType = TweenRotation::LoopType::Repeat;
  world.Step(0.01f);
  Seconds(10);
  EXPECT_TRUE(r->spinTween.isTweening());
  // A zero vector has no direction, and dividing by its length would fill the rotation with NaN.
  // It must stay zero and the spin must turn nothing.
  r->axis = Vec3(0);
  r->loopType = TweenRotation::LoopType::NONE;
  r->Play();  // the endless spin jumps to the end of its pass first
  // Read after Play, because finishing the old pass may itself change the rotation.
  Quat before = t->rotation();
  EXPECT_EQ(r->axis, Vec3(0));
  Seconds(1.1f);
  EXPECT_NEAR(math::Angle(t->rotation(), before), 0, 1e-3f);
}

TEST_F(ThrowTest, TransformSaverPutsBackLocalOrWorldPose) {
  Transform* parent = world.CreateObject("parent")->transform();
  t->SetParent(parent, false);
  t->SetLocalPosition({1, 0, 0});
  t->SetLocalScale({2, 2, 2});
  // No frame or save call follows, so the pose that Load puts back is the one the object had when
  // the component was added.
  auto* s = obj->AddComponent<TransformSaver>();
  s->types = TransformSaver::Type::Position | TransformSaver::Type::Scale;
  parent->SetPosition({10, 0, 0});
  t->SetLocalPosition({5, 5, 5});
  t->SetLocalScale({1, 1, 1});
  s->Load();
  ExpectVec(t->localPosition(), {1, 0, 0}, 1e-5f, "old local position under the moved parent");
  ExpectVec(t->localScale(), {2, 2, 2}, 1e-5f, "scale");
  s->local = false;
  s->Load();
  // The parent was at the origin when the pose was taken, so the world position was (1, 0, 0) too.
  // With the parent now at x = 10 the local position has to become -9.
  ExpectVec(t->position(), {1, 0, 0}, 1e-5f, "the old world position");
}

}  // namespace
}  // namespace sm
