#include "platform/softbody/ball_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace sm::softbody {
namespace {

// The hull must be closed, outward and use every point: the volume constraint and mesh deformation rely on it.
TEST(BallShape, HullIsClosedOutwardAndCoversEveryPoint) {
  for (int count : {4, 12, 128, 500}) {
    SCOPED_TRACE(count);
    BallShape shape = BuildBallShape(count);
    ASSERT_EQ(int(shape.points.size()), count);
    ASSERT_EQ(shape.triangles.size(), size_t(2 * count - 4));
    std::set<std::pair<uint32_t, uint32_t>> edges;
    std::set<uint32_t> used;
    double volume = 0;
    for (const Triangle& t : shape.triangles) {
      for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(edges.insert({t[k], t[(k + 1) % 3]}).second) << "directed edge used twice";
        used.insert(t[k]);
      }
      const glm::vec3 a = shape.points[t[0]], b = shape.points[t[1]], c = shape.points[t[2]];
      EXPECT_GT(glm::dot(glm::cross(b - a, c - a), a + b + c), 0.0f) << "face points inward";
      volume += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    for (auto [a, b] : edges) EXPECT_TRUE(edges.count({b, a})) << "open edge";
    EXPECT_EQ(int(used.size()), count);
    if (count >= 128) {
      EXPECT_NEAR(volume, 4.0 / 3.0 * M_PI, 0.05 * 4.0 / 3.0 * M_PI);
    }
    for (const glm::vec3& p : shape.points) EXPECT_NEAR(glm::length(p), 1.0f, 1e-5f);
  }
}

TEST(BallShape, TooFewPointsGiveNoShape) {
  EXPECT_TRUE(BuildBallShape(3).points.empty());
  EXPECT_TRUE(ConvexHullTriangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}).empty()) << "coplanar";
}

}  // namespace
}  // namespace sm::softbody
