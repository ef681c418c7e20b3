#include "platform/softbody/ball_shape.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// The rings laid side by side four points at a time give each point of a whole group its own ring's cross-product
// sum (what the volume's gradient is made of), in as many steps as the group's longest ring.
TEST(BallShape, RingLanesGiveEachPointItsRingSum) {
  for (int count : {4, 7, 42, 128, 131}) {
    SCOPED_TRACE(count);
    const BallShape shape = BuildBallShape(count);
    const auto& x = shape.points;
    const size_t groups = size_t(count) / 4;
    ASSERT_EQ(shape.ringLaneStart.size(), groups + 1);
    ASSERT_EQ(shape.ringLanes.size(), 4 * size_t(shape.ringLaneStart.back()));
    for (size_t g = 0; g < groups; ++g) {
      const uint32_t steps = shape.ringLaneStart[g + 1] - shape.ringLaneStart[g];
      uint32_t longest = 0;
      for (size_t l = 0; l < 4; ++l) {
        const size_t i = 4 * g + l, s = shape.ringStart[i], e = shape.ringStart[i + 1];
        longest = std::max(longest, uint32_t(e - s));
        glm::vec3 ring(0);
        for (size_t k = s; k < e; ++k) ring += glm::cross(x[shape.ring[k]], x[shape.ring[k + 1 < e ? k + 1 : s]]);
        const uint16_t* lane = shape.ringLanes.data() + 4 * shape.ringLaneStart[g] + l;
        glm::vec3 padded(0);
        for (uint32_t k = 0; k < steps; ++k) padded += glm::cross(x[lane[4 * k]], x[lane[4 * ((k + 1) % steps)]]);
        EXPECT_LT(glm::length(padded - ring), 1e-6f) << "point " << i;
        EXPECT_GT(glm::length(ring), 0.0f) << "point " << i;
      }
      EXPECT_EQ(steps, longest) << "group " << g;
    }
  }
}

TEST(BallShape, TooFewPointsGiveNoShape) {
  EXPECT_TRUE(BuildBallShape(3).points.empty());
  EXPECT_TRUE(ConvexHullTriangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}).empty()) << "coplanar";
}

}  // namespace
}  // namespace sm::softbody
