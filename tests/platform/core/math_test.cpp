// The engine's rotation conventions, tested once, here.
#include <gtest/gtest.h>

#include "platform/core/math.h"

namespace sm {
namespace {

// Compares per component with a tolerance of 1e-4, because rotations through sines and square
// roots don't land on exact floats.
void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Math, AngleAxisTurnsLikeTheUsualRotationMatrices) {
  struct Case {
    Vec3 axis, in, out;
  } cases[] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  // +x turns +y toward +z
      {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  // +y turns +z toward +x
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  // +z turns +x toward +y
  };
  for (const auto& c : cases) ExpectNear(math::AngleAxis(90, c.axis) * c.in, c.out);
}

TEST(Math, EulerAppliesZThenXThenYAndRoundTrips) {
  // The vector holds degrees about x, y and z. In the product below the rightmost factor acts
  // first, so 60 about z comes first, then 30 about x, then 45 about y.
  Quat q = math::Euler({30, 45, 60});
  Quat manual = math::AngleAxis(45, {0, 1, 0}) * math::AngleAxis(30, {1, 0, 0}) * math::AngleAxis(60, {0, 0, 1});
  EXPECT_NEAR(math::Angle(q, manual), 0, 1e-3f);
  ExpectNear(math::ToEuler(q), {30, 45, 60});
  // Angles come back wrapped: -10 reads as 350 and 370 as 10.
  ExpectNear(math::ToEuler(math::Euler({-10, 370, 0})), {350, 10, 0});
}

TEST(Math, LookRotationPointsForwardWithUpNearWorldUp) {
  Quat q = math::LookRotation({1, 0, 0});
  ExpectNear(q * math::FORWARD, {1, 0, 0});
  ExpectNear(q * math::UP, {0, 1, 0});
  // Straight down is parallel to world up, so no up direction is natural here and just forward is
  // checked.
  Quat down = math::LookRotation({0, -1, 0});
  ExpectNear(down * math::FORWARD, {0, -1, 0});
  EXPECT_EQ(math::LookRotation({0, 0, 0}), math::IDENTITY);
}

TEST(Math, NlerpClampsAndTakesTheShortWay) {
  Quat a = math::IDENTITY, b = math::AngleAxis(90, {0, 1, 0});
  EXPECT_NEAR(math::Angle(math::Nlerp(a, b, 2), b), 0, 1e-3f);
  // Both b and -b are the same rotation, but blending towards -b without flipping its sign would
  // go the long way round. Halfway must be 45 degrees.
  EXPECT_NEAR(math::Angle(math::Nlerp(a, -b, 0.5f), math::AngleAxis(45, {0, 1, 0})), 0, 1e-2f);
  EXPECT_TRUE(math::Approximately({1, 2, 3}, {1, 2, 3.000001f}));
  EXPECT_FALSE(math::Approximately({1, 2, 3}, {1, 2, 3.001f}));
}

}  // namespace
}  // namespace sm
