// The four follow laws and follow tweens on every kind of property.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "PelluxRunTime/tween/tween_ext.h"
#include "platform/tween/tween_hooks.h"
#include "tests/platform/tween/tween_fixture.h"

namespace sm::test {
namespace {

TEST(FollowLaw, DampedMatchesTheSmoothDampStepAndNeverOvershoots) {
  FollowParams p;
  p.law = FollowLaw::Damp;
  p.smoothTime = 0.3f;
  float v = 0, x = 0;
  // One step by hand.
  float omega = 2 / 0.3f, k = omega * 0.02f;
  float e = 1 / (1 + k + 0.48f * k * k + 0.235f * k * k * k);
  float change = 0 - 10.0f, temp = (0 + omega * change) * 0.02f;
  float expectV = (0 - omega * temp) * e;
  float expectX = (0 - change) + (change + temp) * e;
  x = FollowStep(p, x, 10, v, 0.02f);
  // Compilers may fold the hand formula in another order: a few parts in a million apart, not a few ULPs.
  EXPECT_NEAR(x, expectX, 1e-5f * std::fabs(expectX));
  EXPECT_NEAR(v, expectV, 1e-5f * std::fabs(expectV));
  // A still target is reached exactly, from below, without ever passing it.
  for (int i = 0; i < 2000 && x != 10; ++i) {
    x = FollowStep(p, x, 10, v, 0.02f);
    ASSERT_LE(x, 10.0f);
  }
  EXPECT_EQ(x, 10.0f);
  EXPECT_EQ(v, 0.0f);
}

TEST(FollowLaw, DampedSpeedLimitOnlyWhenPositive) {
  FollowParams p;
  p.smoothTime = 1;
  float fast = 0, slow = 0, v1 = 0, v2 = 0;
  p.maxSpeed = 0;
  fast = FollowStep(p, 0, 1000, v1, 0.1f);
  p.maxSpeed = -3;
  float negative = 0, v3 = 0;
  negative = FollowStep(p, 0, 1000, v3, 0.1f);
  p.maxSpeed = 1;
  slow = FollowStep(p, 0, 1000, v2, 0.1f);
  EXPECT_FLOAT_EQ(fast, negative);
  EXPECT_GT(fast, 10 * slow);
}

TEST(FollowLaw, LinearStopsExactlyAtTheTarget) {
  FollowParams p;
  p.law = FollowLaw::Linear;
  p.moveSpeed = 3;
  float v = 0;
  EXPECT_FLOAT_EQ(FollowStep(p, 0, 1, v, 0.25f), 0.75f);
  EXPECT_EQ(FollowStep(p, 0.75f, 1, v, 0.25f), 1.0f);
  EXPECT_FLOAT_EQ(FollowStep(p, 5, 1, v, 0.25f), 4.25f);
}

TEST(FollowLaw, SpringKeepsAPerFrameVelocityAndBounceReversesAtTheTarget) {
  FollowParams p;
  p.law = FollowLaw::Spring;
  p.smoothTime = 0.5f;
  p.friction = 2;
  p.accelRate = 4;
  float v = 1;
  float x = FollowStep(p, 0, 10, v, 0.1f);
  float expectV = (1 - 0.1f * 2) * (1 + 10 * (0.1f / 0.5f) * 4);
  EXPECT_FLOAT_EQ(v, expectV);
  EXPECT_FLOAT_EQ(x, expectV);
  p.maxSpeed = 2;
  v = 1;
  EXPECT_FLOAT_EQ(FollowStep(p, 0, -10, v, 0.1f), -2.0f);  // clamped to maxSpeed, sign kept
  EXPECT_FLOAT_EQ(v, -2.0f);

  p.law = FollowLaw::Bounce;
  p.maxSpeed = 0;
  p.hitDamping = 0.5f;
  v = 0;
  float pos = FollowStep(p, 9.5f, 10, v, 0.1f);  // a slow start: 0.8 * 0.4 = 0.32 does not reach 10
  EXPECT_FLOAT_EQ(pos, 9.5f + 0.32f);
  EXPECT_FLOAT_EQ(v, 0.32f);
  v = 3;  // arriving fast: certainly passes
  pos = FollowStep(p, 9.5f, 10, v, 0.1f);
  float arriving = (1 - 0.1f * 2) * (3 + 0.5f * (0.1f / 0.5f) * 4);
  EXPECT_FLOAT_EQ(pos, 9.5f - arriving * 0.5f);
  EXPECT_FLOAT_EQ(v, -arriving * 0.5f);
}

class FollowTween : public TweenWorld {
 protected:
  Transform* follower = Obj("follower")->transform();
  Transform* target = Obj("target")->transform();
};

TEST_F(FollowTween, DampedFollowSettlesExactlyOnAStillTarget) {
  target->SetPosition(Vec3(3, -2, 7));
  TweenDescr d = TweenExt::FollowDamp(follower, target, TweenProp::position, 0.2f, 0);
  float maxX = 0;
  for (int i = 0; i < 600; ++i) {
    world.Step(1 / 60.0f);
    maxX = std::max(maxX, follower->position().x);
  }
  EXPECT_EQ(follower->position(), Vec3(3, -2, 7));
  EXPECT_LE(maxX, 3.0f);
  EXPECT_TRUE(d.IsActive());  // endless
  EXPECT_GT(d.duration(), 1e30f);
}

TEST_F(FollowTween, SingleAxisAndLocalPropertiesDriveOnlyTheirCoordinate) {
  target->SetPosition(Vec3(5, 5, 5));
  Transform* parent = Obj("parent")->transform();
  parent->SetPosition(Vec3(0, 100, 0));
  Transform* child = Obj("child")->transform();
  child->SetParent(parent, false);
  TweenExt::FollowLinear(follower, target, TweenProp::y, 100);
  TweenExt::FollowLinear(child, target, TweenProp::localZ, 100);  // the target's local z is its world z (no parent)
  Frames(2);
  EXPECT_EQ(follower->position(), Vec3(0, 5, 0));
  EXPECT_EQ(child->localPosition(), Vec3(0, 0, 5));
}

TEST_F(FollowTween, ScaleFollowAndTheTargetMovingOn) {
  target->SetLocalScale(Vec3(2));
  TweenExt::FollowLinear(follower, target, TweenProp::scale, 4);
  Frames(1);
  EXPECT_EQ(follower->localScale(), Vec3(1.5f));
  target->SetLocalScale(Vec3(1));
  Frames(2);
  EXPECT_EQ(follower->localScale(), Vec3(1));
}

TEST_F(FollowTween, ColourFollowRunsOnTheFourMaterialChannels) {
  static Color colours[2];
  static Object* objects[2];
  objects[0] = follower->gameObject();
  objects[1] = target->gameObject();
  colours[0] = Color(0, 0, 0, 0);
  colours[1] = Color(1, 0.5f, 0.25f, 1);
  GetTweenHooks().getMaterialColor = [](Object& o, Color& c) {
    c = colours[&o == objects[0] ? 0 : 1];
    return true;
  };
  GetTweenHooks().setMaterialColor = [](Object& o, const Color& c) {
    colours[&o == objects[0] ? 0 : 1] = c;
    return true;
  };
  TweenExt::FollowLinear(follower, target, TweenProp::color, 1);
  Frames(4);
  GetTweenHooks().getMaterialColor = nullptr;
  GetTweenHooks().setMaterialColor = nullptr;
  EXPECT_EQ(colours[0], Color(0.5f, 0.5f, 0.25f, 0.5f));
}

TEST_F(FollowTween, AFollowEndsWhenItsTargetIsDestroyed) {
  TweenDescr d = TweenExt::FollowSpring(follower, target, TweenProp::position, 0.3f, 0, 1, 1);
  Frames(1);
  world.Destroy(target->gameObject());
  Frames(1);
  EXPECT_FALSE(d.IsActive());
}

// Frames too short to move the value in float arithmetic must not count as arrival: the damped law lands on the
// target only from within float resolution of it (or when the step passes it).
TEST(FollowLaw, DampedLandsOnlyFromWithinFloatResolutionOfTheTarget) {
  FollowParams p;
  for (float smoothTime : {0.1f, 0.3f, 1.0f}) {
    p.smoothTime = smoothTime;
    float v = 0, x = 100;
    for (int i = 0; i < 10; ++i) x = FollowStep(p, x, 110, v, 0.001f / 60);  // time scale 0.001 at 60 fps
    EXPECT_LT(x, 100.01f) << "smooth time " << smoothTime;
  }
  // Still targets are still reached exactly, from either side, over a range of sizes, frame rates and smooth
  // times (slow follows at high frame rates stall furthest from the target).
  struct Case {
    float from, target, dt, smoothTime;
  } cases[] = {
      {0, 10, 1 / 60.0f, 0.3f},    {100, 0.001f, 1 / 60.0f, 1},  {-7, 110, 1 / 240.0f, 5},
      {1e5f, 1e4f, 1 / 144.0f, 3}, {0.1f, 0, 0.02f, 1},          {0, -250, 0.5f, 0.01f},
  };
  for (const Case& c : cases) {
    p.smoothTime = c.smoothTime;
    float v = 0, x = c.from;
    const bool up = c.target > c.from;
    for (int i = 0; i < 200000 && x != c.target; ++i) {
      x = FollowStep(p, x, c.target, v, c.dt);
      ASSERT_TRUE(up ? x <= c.target : x >= c.target) << c.from << " -> " << c.target;
    }
    EXPECT_EQ(x, c.target) << c.from << " -> " << c.target << " dt " << c.dt << " smooth " << c.smoothTime;
  }
}

}  // namespace
}  // namespace sm::test
