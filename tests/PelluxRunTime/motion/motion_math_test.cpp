/*
 * Checks GameUtil's motion maths: damped rotation, turning about a picked axis, random points and
 * rotations, easing toward a goal and scaling about a pivot. The damping and easing helpers take
 * their time step from the current world's clock, so those tests set the frame time directly
 * instead of stepping the world. Random results are checked by properties that hold for every
 * draw, or by reseeding so that two helpers see the same numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PelluxRunTime/motion/game_util.h"
#include "platform/core/random.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

constexpr float INF = std::numeric_limits<float>::infinity();

struct MotionTest : ::testing::Test {
  World world{test::Headless()};
  // The per-frame helpers read the frame time of the current world's clock.
  void FrameTime(float dt) { world.clock().deltaTime = dt; }
  Transform* NewTransform() { return world.CreateObject("t")->transform(); }
};

// For unit rotations this is 1 when they are equal and -1 when they are the same rotation with the
// sign turned round.
float Dot4(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// A quaternion and its negative describe the same rotation. The target is flipped to the near side
// before damping, so there is no distance to cover and no velocity builds up; without the flip it
// would swing through a full turn.
TEST_F(MotionTest, SmoothDampTreatsTheOtherSignAsTheSameRotation) {
  FrameTime(0.02f);
  Quat rot = math::AngleAxis(40, {0, 1, 0});
  Vec4 deriv(0);
  Quat r = GameUtil::SmoothDamp(rot, -rot, deriv, 0.3f, INF);
  EXPECT_NEAR(Dot4(r, rot), 1, 1e-6f);
  EXPECT_EQ(deriv, Vec4(0));
}

// With a dot product of exactly 0 both signs of the target are equally near. This pins the tie:
// zero is flipped just as a negative product is.
TEST_F(MotionTest, SmoothDampFlipsAPerpendicularTarget) {
  FrameTime(0.02f);
  Quat rot = math::IDENTITY;                 // (0, 0, 0, 1)
  Quat target(0, 1, 0, 0);                   // half a turn about x; dot product exactly 0
  Vec4 deriv(0);
  Quat r = GameUtil::SmoothDamp(rot, target, deriv, 0.3f, INF);
  EXPECT_LT(r.x, 0) << "the target is taken as (-1, 0, 0, 0)";
  EXPECT_LT(deriv.x, 0);
}

// The first call builds up a velocity. The paused call must return the rotation and that velocity
// untouched, so the motion carries on afterwards as if there had been no pause.
TEST_F(MotionTest, SmoothDampHoldsStillInAPausedFrame) {
  FrameTime(0.02f);
  Quat rot = math::IDENTITY, target = math::AngleAxis(90, {0, 0, 1});
  Vec4 deriv(0);
  rot = GameUtil::SmoothDamp(rot, target, deriv, 0.3f, INF);
  Vec4 carried = deriv;
  ASSERT_NE(carried, Vec4(0));
  FrameTime(0);
  Quat same = GameUtil::SmoothDamp(rot, target, deriv, 0.3f, INF);
  EXPECT_EQ(same, rot);
  EXPECT_EQ(deriv, carried);
}

// 240 frames are 4 s, sixteen times the smoothing time. The velocity must stay at right angles to
// the rotation as a 4-vector, because any part along it would only change the length and pull the
// quaternion off unit size.
TEST_F(MotionTest, SmoothDampSettlesOnTheTargetWithUnitRotationsAndTangentVelocity) {
  FrameTime(1 / 60.0f);
  Quat rot = math::IDENTITY, target = math::Euler({30, 120, 10});
  Vec4 deriv(0);
  for (int i = 0; i < 240; ++i) {
    rot = GameUtil::SmoothDamp(rot, target, deriv, 0.25f, INF);
    ASSERT_NEAR(glm::length(Vec4(rot.x, rot.y, rot.z, rot.w)), 1, 1e-5f);
    ASSERT_NEAR(glm::dot(deriv, Vec4(rot.x, rot.y, rot.z, rot.w)), 0, 1e-5f) << "step " << i;
  }
  EXPECT_LT(math::Angle(rot, target), 0.05f);
}

struct RotateCase {
  Vec3 v, direction;
  float amount;
  Vec3 want;
};

// The direction is not the axis itself but picks one, and v turns about that axis by the amount in
// degrees. In the first row +z picks +x, and 90 degrees about it take +y to +z. Directions that
// are not exactly a unit axis, such as (0, 0, 2), fall back to +x and give that same result.
TEST(MotionRotate, AxisTable) {
  const RotateCase cases[] = {
      {{0, 1, 0}, {0, 0, 1}, 90, {0, 0, 1}},     // +z picks +x: +y turns toward +z
      {{0, 1, 0}, {0, 0, -1}, 90, {0, 0, -1}},   // -z picks -x
      {{1, 0, 0}, {0, 1, 0}, 90, {0, 1, 0}},     // +y picks +z: +x turns toward +y
      {{1, 0, 0}, {0, -1, 0}, 90, {0, -1, 0}},   // -y picks -z
      {{1, 0, 0}, {1, 0, 0}, 90, {0, 0, -1}},    // +x picks +y: +z toward +x, so +x toward -z
      {{1, 0, 0}, {-1, 0, 0}, 90, {0, 0, 1}},    // -x picks -y
      {{0, 1, 0}, {0, 0, 2}, 90, {0, 0, 1}},     // not a unit axis: the default +x
      {{0, 1, 0}, {0.7f, 0.7f, 0}, 90, {0, 0, 1}},
      {{0, 1, 0}, {0, 0, 1}, 180, {0, -1, 0}},
  };
  for (const RotateCase& c : cases) {
    Vec3 got = GameUtil::Rotate(c.v, c.direction, c.amount);
    EXPECT_NEAR(glm::length(got - c.want), 0, 1e-6f)
        << "direction (" << c.direction.x << ", " << c.direction.y << ", " << c.direction.z << ") got (" << got.x
        << ", " << got.y << ", " << got.z << ")";
  }
  EXPECT_NEAR(glm::length(GameUtil::Rotate90({0, 1, 0}, {0, 0, 1}) - Vec3(0, 0, 1)), 0, 1e-6f);
}

// If the points are spread evenly by area, each has about a 93% chance of lying within 2.9, so 500
// in a row doing so is practically impossible.
TEST_F(MotionTest, RandomCirclesStayInTheirPlaneAndDisc) {
  float longest = 0;
  for (int i = 0; i < 500; ++i) {
    Vec3 xz = GameUtil::RandomInCircleXZ(3), xy = GameUtil::RandomInCircleXY(3), yz = GameUtil::RandomInCircleYZ(3);
    ASSERT_NEAR(xz.y, 0, 1e-6f);
    ASSERT_EQ(xy.z, 0);
    ASSERT_NEAR(yz.x, 0, 1e-6f);
    for (Vec3 p : {xz, xy, yz}) ASSERT_LE(glm::length(p), 3 + 1e-5f);
    longest = std::max(longest, glm::length(xz));
  }
  EXPECT_GT(longest, 2.9f) << "the whole disc is reached";
}

// The offset starts as (3, 0, 0), so its length must stay 3. The turn is recovered as new rotation
// times inverse of the old, and applying it to the old offset has to give the new one. Repeating
// on the same transform also shows up drift.
TEST_F(MotionTest, RandomRotationAboutACentreKeepsTheDistanceAndTurnsTogether) {
  Transform* t = NewTransform();
  Vec3 center(1, 2, 3);
  t->SetPosition({4, 2, 3});
  for (int i = 0; i < 20; ++i) {
    Vec3 before = t->position() - center;
    Quat rotBefore = t->rotation();
    GameUtil::RandomRotation(*t, center);
    Vec3 after = t->position() - center;
    ASSERT_NEAR(glm::length(after), 3, 1e-4f);
    Quat turn = t->rotation() * glm::inverse(rotBefore);
    ASSERT_NEAR(glm::length(turn * before - after), 0, 1e-4f) << "position and rotation turn by the same amount";
  }
  GameUtil::RandomRotation(*t);
  Quat q = t->rotation();
  EXPECT_NEAR(Dot4(q, q), 1, 1e-5f);
}

// The fraction is frame time times speed, limited to 1: 0.02 * 10 is 0.2 and moves 2 of 10 units,
// while 0.02 * 100 would be 2 and overshoot without the limit. Speed 25 gives 0.5, taking scale 1
// to 2 on the way to 3 and a 90 degree turn to 45.
TEST_F(MotionTest, LerpApproachesShareOfTheWay) {
  Transform* t = NewTransform();
  FrameTime(0.02f);
  GameUtil::LerpPosition(*t, {10, 0, 0}, 10);
  EXPECT_NEAR(t->position().x, 2, 1e-5f) << "one fifth of the way";
  GameUtil::LerpPosition(*t, {10, 0, 0}, 100);
  EXPECT_EQ(t->position(), Vec3(10, 0, 0)) << "k is limited to 1: it lands";
  GameUtil::LerpScale(*t, {3, 1, 1}, 25);
  EXPECT_NEAR(t->localScale().x, 2, 1e-5f);
  GameUtil::LerpRotation(*t, Vec3(1, 0, 0), 100);
  EXPECT_NEAR(glm::length(t->forward() - Vec3(1, 0, 0)), 0, 1e-5f);
  Quat half = math::AngleAxis(90, {0, 1, 0});
  t->SetRotation(math::IDENTITY);
  GameUtil::LerpRotation(*t, half, 25);  // fraction 0.5
  EXPECT_NEAR(math::Angle(t->rotation(), math::AngleAxis(45, {0, 1, 0})), 0, 0.01f);
  FrameTime(0);
  GameUtil::LerpPosition(*t, {0, 0, 0}, 10);
  EXPECT_EQ(t->position(), Vec3(10, 0, 0)) << "nothing moves in a paused frame";
}

// The offset from the pivot grows by new scale over old, per axis. From (2, 1, 0) at scale 3, the
// scale (6, 3, 1.5) has ratios 2, 1 and 0.5, giving (4, 1, 0). The relative form multiplies
// instead, so 2 doubles both position and scale. In the last case x has scale 0 and keeps its 8,
// while y goes from 1 to 2 and doubles its offset to 4.
TEST_F(MotionTest, ScaleAroundKeepsThePivot) {
  Transform* t = NewTransform();
  t->SetLocalPosition({2, 1, 0});
  t->SetLocalScale({1, 1, 1});
  GameUtil::ScaleAround(*t, {2, 1, 0}, {3, 3, 3});
  EXPECT_EQ(t->localPosition(), Vec3(2, 1, 0)) << "a pivot at the position changes only the scale";
  EXPECT_EQ(t->localScale(), Vec3(3, 3, 3));
  GameUtil::ScaleAround(*t, {0, 0, 0}, {6, 3, 1.5f});
  EXPECT_EQ(t->localPosition(), Vec3(4, 1, 0));
  GameUtil::ScaleAroundRelative(*t, {0, 0, 0}, {2, 2, 2});
  EXPECT_EQ(t->localPosition(), Vec3(8, 2, 0));
  EXPECT_EQ(t->localScale(), Vec3(12, 6, 3));
  t->SetLocalScale({0, 1, 1});
  GameUtil::ScaleAround(*t, {0, 0, 0}, {2, 2, 2});
  EXPECT_EQ(t->localPosition(), Vec3(8, 4, 0)) << "a flat axis has no ratio: its offset stays";
}

// Reseeding before each call gives all three helpers the same draw, so the XZ and YZ points must
// be the XY point with its components moved. The comparison is exact: the component off the plane
// is a true 0, with no rounding left from a rotation.
TEST_F(MotionTest, RandomCirclePointsAreBuiltExactlyInTheirPlane) {
  for (int i = 0; i < 100; ++i) {
    Random::Seed(uint64_t(i));
    const Vec3 xy = GameUtil::RandomInCircleXY(3);
    Random::Seed(uint64_t(i));
    EXPECT_EQ(GameUtil::RandomInCircleXZ(3), Vec3(xy.x, 0, xy.y));
    Random::Seed(uint64_t(i));
    EXPECT_EQ(GameUtil::RandomInCircleYZ(3), Vec3(0, xy.y, -xy.x));
  }
}

}  // namespace
}  // namespace sm
