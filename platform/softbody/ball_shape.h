#pragma once
/// The rest topology of a ball: particles spread evenly over a unit sphere and the triangles of their hull.
///
/// Shapes depend only on the particle count, so the solver builds one per count and shares it between bodies.
/// Building is not cheap (an incremental hull, O(n^2)); it happens when a body of a new count is first created.
#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace sm::softbody {

/// One surface triangle: indices into a body's particles, counter-clockwise seen from outside.
using Triangle = std::array<uint32_t, 3>;

/// Unit-sphere points and their surface triangles.
struct BallShape {
  int particleCount = 0;
  std::vector<glm::vec3> points;       ///< on the unit sphere, centred on the origin
  std::vector<Triangle> triangles;     ///< outward-facing hull of `points`
  std::vector<std::array<uint16_t, 2>> edges;  ///< every triangle edge once, grouped so that edges next to each
                                               ///< other share no point (keeps the solver's passes independent)
  std::vector<uint32_t> ringStart;     ///< point i's neighbours are ring[ringStart[i], ringStart[i + 1])
  std::vector<uint16_t> ring;          ///< neighbours of each point in counter-clockwise order seen from outside
  std::vector<uint32_t> ringLaneStart;  ///< per whole group of four points g: its steps in ringLanes are
                                        ///< [ringLaneStart[g], ringLaneStart[g + 1]), as many as its longest ring
  std::vector<uint16_t> ringLanes;     ///< the rings of points 4g..4g+3 side by side, four indices per step, a
                                       ///< short ring padded with its first index (a zero term in the ring's sums)
  float meanNeighbourDistance = 0;     ///< mean distance from a point to its nearest neighbour (unit sphere)
};

/// Spreads `count` points over the unit sphere on a Fibonacci spiral and triangulates their hull.
/// `count` must be 4..65536; the result is empty otherwise.
[[nodiscard]] BallShape BuildBallShape(int count);

/// Triangulates the convex hull of points in convex position (all of them hull vertices), faces outward.
/// Returns no triangles if fewer than 4 points or all points are coplanar.
[[nodiscard]] std::vector<Triangle> ConvexHullTriangles(const std::vector<glm::vec3>& points);

}  // namespace sm::softbody
