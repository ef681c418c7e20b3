/*
 * Checks the arithmetic of ScaleUtil, where one axis is stretched to a length or by a factor and
 * others give way to make up for it. With a single axis the other two become equal and the volume
 * is kept; with a pair the first letter is stretched, the second gives way and the third is left
 * alone. The last test runs the forms that write a transform's local scale.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PelluxRunTime/motion/scale_util.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

using Axis = StretchTween::Axis;

void ExpectVec(Vec3 got, Vec3 want, const char* what) {
  EXPECT_NEAR(glm::length(got - want), 0, 1e-5f)
      << what << ": got (" << got.x << ", " << got.y << ", " << got.z << "), want (" << want.x << ", " << want.y
      << ", " << want.z << ")";
}

float Volume(Vec3 s) { return s.x * s.y * s.z; }

TEST(ScaleUtil, ThreeDimensionalStretchKeepsTheVolumeAndEvensTheOthers) {
  ExpectVec(ScaleUtil::StretchToX({1, 1, 1}, 4), {4, 0.5f, 0.5f}, "ToX unit");
  // The volume is 6, so with x at 2 the others share 6 / 2 = 3 and each becomes sqrt(3), whatever
  // their ratio was.
  ExpectVec(ScaleUtil::StretchToX({1, 2, 3}, 2), {2, std::sqrt(3.0f), std::sqrt(3.0f)}, "ToX uneven");
  ExpectVec(ScaleUtil::StretchToY({2, 1, 2}, 0.5f), {std::sqrt(8.0f), 0.5f, std::sqrt(8.0f)}, "ToY squash");
  ExpectVec(ScaleUtil::StretchToZ({1, 1, 1}, 4), {0.5f, 0.5f, 4}, "ToZ");
  // A factor first gives the length, 2 * 0.5 = 1; the volume of 2 then leaves sqrt(2) for x and z.
  ExpectVec(ScaleUtil::StretchByY({1, 2, 1}, 0.5f), {std::sqrt(2.0f), 1, std::sqrt(2.0f)}, "ByY");
  EXPECT_NEAR(Volume(ScaleUtil::StretchToX({1, 2, 3}, 5)), 6, 1e-5f);
}

TEST(ScaleUtil, TwoDimensionalStretchKeepsTheFaceAndTheThirdAxis) {
  // The x-z face is 2 * 3 = 6, so x at 4 leaves z at 6 / 4 = 1.5.
  ExpectVec(ScaleUtil::StretchToXZ({2, 5, 3}, 4), {4, 5, 1.5f}, "ToXZ");
  ExpectVec(ScaleUtil::StretchToZY({2, 5, 3}, 6), {2, 2.5f, 6}, "ToZY");
  ExpectVec(ScaleUtil::StretchToYX({1, 1, 1}, 2), {0.5f, 2, 1}, "ToYX");
  ExpectVec(ScaleUtil::StretchByZX({2, 5, 3}, 2), {1, 5, 6}, "ByZX");
  // The zero z takes no part in the face, so it neither spoils the result nor changes.
  ExpectVec(ScaleUtil::StretchTo2D({1, 4, 0}, 2, Axis::XY), {2, 2, 0}, "a flat third axis");
}

TEST(ScaleUtil, NonPositiveValuesAndForeignAxesLeaveTheScale) {
  const Vec3 s(1, 2, 3);
  EXPECT_EQ(ScaleUtil::StretchToZ(s, 0), s);
  EXPECT_EQ(ScaleUtil::StretchByZ(s, -1), s);
  EXPECT_EQ(ScaleUtil::StretchToXY(s, -2), s);
  EXPECT_EQ(ScaleUtil::StretchTo3D(s, 2, Axis::XY), s);
  EXPECT_EQ(ScaleUtil::StretchTo2D(s, 2, Axis::X), s);
  EXPECT_EQ(ScaleUtil::StretchBy3D(s, 2, Axis::D2), s);
  EXPECT_EQ(ScaleUtil::StretchBy2D(s, 2, Axis::NONE), s);
  EXPECT_FALSE(ScaleUtil::Is2D(Axis::D2));
  EXPECT_FALSE(ScaleUtil::Is2D(Axis::Z));
  EXPECT_TRUE(ScaleUtil::Is2D(Axis::XY));
  EXPECT_TRUE(ScaleUtil::Is2D(Axis::ZY));
}

TEST(ScaleUtil, StretchToAnswersTheGivingAxis) {
  // With z locked the x-y face of 2 is kept, giving 2 / 2 = 1; with no lock the volume of 8 gives
  // sqrt(8 / 2) = 2.
  EXPECT_FLOAT_EQ(ScaleUtil::StretchTo({1, 2, 4}, 2, Axis::Z), 1);
  EXPECT_FLOAT_EQ(ScaleUtil::StretchTo({1, 2, 4}, 2, Axis::X), 4);
  EXPECT_FLOAT_EQ(ScaleUtil::StretchTo({1, 2, 4}, 2, Axis::NONE), 2);
  EXPECT_FLOAT_EQ(ScaleUtil::StretchTo({1, 2, 4}, 2, Axis::XY), 2) << "a pair counts as no lock";
}

TEST(ScaleUtil, TransformFormsWriteTheLocalScale) {
  World world{test::Headless()};
  Transform* t = world.CreateObject("t")->transform();
  ScaleUtil::StretchToX(*t, 4);
  ExpectVec(t->localScale(), {4, 0.5f, 0.5f}, "ToX");
  ScaleUtil::StretchByXY(*t, 0.5f);
  ExpectVec(t->localScale(), {2, 1, 0.5f}, "ByXY");
  ScaleUtil::StretchToZ(*t, -3);
  ExpectVec(t->localScale(), {2, 1, 0.5f}, "unchanged");
}

}  // namespace
}  // namespace sm
