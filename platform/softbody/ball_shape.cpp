/*
 * Builds the rest shape of a ball: points on a unit sphere, their hull triangles, and the edge and
 * neighbour lists derived from those. BuildBallShape places the points, ConvexHullTriangles grows
 * a hull from a tetrahedron one point at a time, and BuildTopology reads edges and rings off the
 * finished triangles. Winding matters throughout: the hull's edge lookup, the edge list and the
 * ring order rely on neighbouring triangles using their shared edge in opposite directions.
 */
#include "platform/softbody/ball_shape.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace sm::softbody {

namespace {

// n is the unit normal and d the plane offset, so dot(n, x) - d is the signed height of x over the
// face. Faces covered by a later point are marked dead rather than removed, which keeps the
// indices in edgeFace valid.
struct HullFace {
  int v[3];
  glm::dvec3 n;
  double d;
  bool alive;
};

HullFace MakeFace(const std::vector<glm::dvec3>& p, int a, int b, int c) {
  HullFace f{{a, b, c}, glm::cross(p[b] - p[a], p[c] - p[a]), 0, true};
  double len = glm::length(f.n);
  f.n = len > 0 ? f.n / len : glm::dvec3(0);
  f.d = glm::dot(f.n, p[a]);
  return f;
}

// Direction is part of the key: a to b and b to a differ, so the face across an edge is found by
// swapping the ends.
uint64_t EdgeKey(int a, int b) { return (uint64_t(uint32_t(a)) << 32) | uint32_t(b); }

// Edges in colour order and the one-ring of every point, from the triangles.
void BuildTopology(BallShape& shape) {
  const size_t n = shape.points.size();
  std::vector<std::array<uint16_t, 2>> edges;
  for (const Triangle& t : shape.triangles) {
    for (int k = 0; k < 3; ++k) {
      // On a closed surface each edge appears once in each direction: keep the ascending one.
      const uint32_t a = t[k], b = t[(k + 1) % 3];
      if (a < b) edges.push_back({uint16_t(a), uint16_t(b)});
    }
  }
  // Greedy edge colouring: within one colour no two edges share a point, so consecutive constraint updates do not
  // wait on each other.
  std::vector<uint64_t> used(n, 0);  // colours taken at each point (at most 64 needed for any sane mesh)
  std::vector<int> colour(edges.size(), 0);
  int colours = 0;
  for (size_t e = 0; e < edges.size(); ++e) {
    // The lowest colour free at both ends wins: with 0 and 1 taken at one point and 0 and 2 at the
    // other, the edge gets 3.
    const uint64_t taken = used[edges[e][0]] | used[edges[e][1]];
    int c = 0;
    while (c < 63 && (taken >> c) & 1u) ++c;
    colour[e] = c;
    used[edges[e][0]] |= uint64_t(1) << c;
    used[edges[e][1]] |= uint64_t(1) << c;
    colours = std::max(colours, c + 1);
  }
  shape.edges.clear();
  for (int c = 0; c < colours; ++c) {
    for (size_t e = 0; e < edges.size(); ++e) {
      if (colour[e] == c) shape.edges.push_back(edges[e]);
    }
  }

  // One-rings: triangle (i, j, k) gives point i the ring step j -> k; chain the steps.
  std::vector<std::vector<std::pair<uint32_t, uint32_t>>> steps(n);
  for (const Triangle& t : shape.triangles) {
    for (int k = 0; k < 3; ++k) steps[t[k]].emplace_back(t[(k + 1) % 3], t[(k + 2) % 3]);
  }
  shape.ringStart.assign(1, 0);
  shape.ring.clear();
  for (size_t i = 0; i < n; ++i) {
    const auto& st = steps[i];
    if (!st.empty()) {
      // Starts with the first step and follows the chain: steps 5->7, 9->5, 7->9 give the ring 5,
      // 7, 9. One entry is written per step, so a closed fan lists each neighbour once.
      uint32_t at = st[0].first;
      for (size_t k = 0; k < st.size(); ++k) {
        shape.ring.push_back(uint16_t(at));
        for (const auto& [from, to] : st) {
          if (from == at) {
            at = to;
            break;
          }
        }
      }
    }
    shape.ringStart.push_back(uint32_t(shape.ring.size()));
  }
  // Only whole groups of four get lanes: with 10 points, points 8 and 9 appear in ring alone.
  const size_t groups = n / 4;
  shape.ringLaneStart.assign(1, 0);
  shape.ringLanes.clear();
  for (size_t g = 0; g < groups; ++g) {
    uint32_t w = 0;
    for (size_t i = 4 * g; i < 4 * g + 4; ++i) w = std::max(w, shape.ringStart[i + 1] - shape.ringStart[i]);
    for (size_t k = 0; k < w; ++k) {
      for (size_t i = 4 * g; i < 4 * g + 4; ++i) {
        const size_t s = shape.ringStart[i], len = shape.ringStart[i + 1] - s;
        // For rings of 5, 6, 6 and 5 the group takes 6 steps, and the two short rings repeat their
        // first index in the last one. A point without a ring is filled with its own index.
        shape.ringLanes.push_back(len ? shape.ring[s + (k < len ? k : 0)] : uint16_t(i));
      }
    }
    shape.ringLaneStart.push_back(shape.ringLaneStart.back() + w);
  }
}

}  // namespace

std::vector<Triangle> ConvexHullTriangles(const std::vector<glm::vec3>& points) {
  const int n = int(points.size());
  if (n < 4) return {};
  std::vector<glm::dvec3> p(points.begin(), points.end());

  // Seed tetrahedron from extreme points so that the first faces are well shaped.
  int i0 = 0, i1 = -1, i2 = -1, i3 = -1;
  double best = 0;
  for (int i = 0; i < n; ++i) {
    double d = glm::length(p[i] - p[i0]);
    if (d > best) best = d, i1 = i;
  }
  if (i1 < 0) return {};
  best = 0;
  for (int i = 0; i < n; ++i) {
    double d = glm::length(glm::cross(p[i1] - p[i0], p[i] - p[i0]));
    if (d > best) best = d, i2 = i;
  }
  if (i2 < 0) return {};
  best = 0;
  glm::dvec3 n012 = glm::cross(p[i1] - p[i0], p[i2] - p[i0]);
  for (int i = 0; i < n; ++i) {
    double d = std::abs(glm::dot(n012, p[i] - p[i0]));
    if (d > best) best = d, i3 = i;
  }
  // The dot product is the distance from the plane times the length of n012, so this rejects sets
  // whose farthest point lies within 1e-12 of the plane and which enclose no volume.
  if (i3 < 0 || best < 1e-12 * glm::length(n012)) return {};

  // Tells which side of a seed face is outside: addFace swaps two corners and flips the plane when
  // this centroid lies on the positive side.
  const glm::dvec3 inside = (p[i0] + p[i1] + p[i2] + p[i3]) * 0.25;
  std::vector<HullFace> faces;
  std::unordered_map<uint64_t, int> edgeFace;  // directed edge -> face that owns it
  auto addFace = [&](int a, int b, int c) {
    HullFace f = MakeFace(p, a, b, c);
    if (glm::dot(f.n, inside) - f.d > 0) {
      std::swap(f.v[1], f.v[2]);
      f.n = -f.n;
      f.d = -f.d;
    }
    int idx = int(faces.size());
    faces.push_back(f);
    for (int k = 0; k < 3; ++k) edgeFace[EdgeKey(f.v[k], f.v[(k + 1) % 3])] = idx;
  };
  addFace(i0, i1, i2);
  addFace(i0, i1, i3);
  addFace(i0, i2, i3);
  addFace(i1, i2, i3);

  std::vector<char> visible;
  std::vector<std::pair<int, int>> horizon;
  const double eps = 1e-12;
  for (int pi = 0; pi < n; ++pi) {
    if (pi == i0 || pi == i1 || pi == i2 || pi == i3) continue;
    visible.assign(faces.size(), 0);
    bool any = false;
    for (size_t f = 0; f < faces.size(); ++f) {
      if (faces[f].alive && glm::dot(faces[f].n, p[pi]) - faces[f].d > eps) visible[f] = 1, any = true;
    }
    if (!any) continue;  // inside the current hull
    horizon.clear();
    for (size_t f = 0; f < faces.size(); ++f) {
      if (!visible[f]) continue;
      for (int k = 0; k < 3; ++k) {
        int a = faces[f].v[k], b = faces[f].v[(k + 1) % 3];
        auto it = edgeFace.find(EdgeKey(b, a));
        // An edge belongs to the horizon when the face across it, found by the reversed edge, is
        // not visible. The whole horizon is gathered before any face is retired, because retiring
        // erases the keys this lookup needs.
        if (it == edgeFace.end() || !visible[size_t(it->second)]) horizon.emplace_back(a, b);
      }
    }
    for (size_t f = 0; f < faces.size(); ++f) {
      if (!visible[f]) continue;
      faces[f].alive = false;
      for (int k = 0; k < 3; ++k) edgeFace.erase(EdgeKey(faces[f].v[k], faces[f].v[(k + 1) % 3]));
    }
    for (auto [a, b] : horizon) {
      // The horizon edge keeps the direction it had in the retired face, so the new face points
      // outward without the check in addFace, and its key for that edge replaces the one just
      // erased.
      HullFace f = MakeFace(p, a, b, pi);
      int idx = int(faces.size());
      faces.push_back(f);
      for (int k = 0; k < 3; ++k) edgeFace[EdgeKey(f.v[k], f.v[(k + 1) % 3])] = idx;
    }
  }

  std::vector<Triangle> out;
  for (const HullFace& f : faces) {
    if (f.alive) out.push_back({uint32_t(f.v[0]), uint32_t(f.v[1]), uint32_t(f.v[2])});
  }
  return out;
}

BallShape BuildBallShape(int count) {
  BallShape shape;
  if (count < 4 || count > 65536) return shape;
  shape.particleCount = count;
  shape.points.resize(size_t(count));
  // The golden angle, about 137.5 degrees; turning by it from point to point keeps them from
  // lining up in columns.
  const double golden = 3.14159265358979323846 * (3.0 - std::sqrt(5.0));
  for (int i = 0; i < count; ++i) {
    // Heights are the middles of equal slices: 4 points get 0.75, 0.25, -0.25 and -0.75. Slices of
    // equal height cut equal areas from a sphere, so each point stands for the same share of the
    // surface.
    double y = 1.0 - 2.0 * (i + 0.5) / count;
    double r = std::sqrt(std::max(0.0, 1.0 - y * y));
    double phi = golden * i;
    shape.points[size_t(i)] = glm::vec3(float(std::cos(phi) * r), float(y), float(std::sin(phi) * r));
  }
  shape.triangles = ConvexHullTriangles(shape.points);
  BuildTopology(shape);
  double sum = 0;
  for (int i = 0; i < count; ++i) {
    float nearest = std::numeric_limits<float>::max();
    // Compares every pair, so the time grows with the square of count.
    for (int j = 0; j < count; ++j) {
      if (j != i) nearest = std::min(nearest, glm::length(shape.points[size_t(i)] - shape.points[size_t(j)]));
    }
    sum += nearest;
  }
  shape.meanNeighbourDistance = float(sum / count);
  return shape;
}

}  // namespace sm::softbody
