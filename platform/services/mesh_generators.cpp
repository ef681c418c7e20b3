/*
 * Builds triangle meshes for a plane, a box, a capped cylinder and a sphere. The first three raise
 * their segment counts to a usable minimum, append vertices through Vert and index them through
 * Quad, apart from the fan at the centre of each cylinder cap. Triangles may come out in either
 * winding along the way, so Orient runs last, when indices and normals are complete. The sphere is
 * left to BuildSphere, with its counts raised first.
 */
#include "platform/services/mesh_generators.h"

#include <algorithm>
#include <cmath>

namespace sm {
namespace {

// The three arrays grow together, so the returned index addresses the position, normal and uv of
// the new vertex alike.
uint32_t Vert(Mesh& m, Vec3 p, Vec3 n, Vec2 uv) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
  return uint32_t(m.positions.size() - 1);
}

// Two triangles of the quad a-b-c-d (in order around it); Orient turns them to the winding rule afterwards.
void Quad(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// The engine's rule (see render/mesh.cpp): seen from outside a front face runs counter-clockwise on screen, which
// makes cross(b − a, c − a) point into the surface; each triangle is turned to it by its vertex normals.
void Orient(Mesh& m) {
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
    Vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    // Only the sign counts, so the normals are summed without averaging. A triangle without area
    // gives 0 and keeps its order.
    if (glm::dot(n, m.normals[a] + m.normals[b] + m.normals[c]) > 0) std::swap(m.indices[t + 1], m.indices[t + 2]);
  }
}

/// A grid of (nu + 1) × (nv + 1) vertices at origin + u·s + v·t for s, t in 0..1, all with normal `n`.
void Grid(Mesh& m, Vec3 origin, Vec3 u, Vec3 v, Vec3 n, int nu, int nv) {
  // The mesh may already hold other faces, so indices start at its present vertex count. Both nu
  // and nv must be at least 1, as they are divisors below.
  uint32_t base = uint32_t(m.positions.size());
  for (int j = 0; j <= nv; ++j)
    for (int i = 0; i <= nu; ++i) {
      float s = float(i) / float(nu), t = float(j) / float(nv);
      Vert(m, origin + u * s + v * t, n, {s, t});
    }
  uint32_t row = uint32_t(nu + 1);
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i) {
      uint32_t a = base + uint32_t(j) * row + uint32_t(i);
      Quad(m, a, a + 1, a + 1 + row, a + row);
    }
}

}  // namespace

Mesh BuildSubdividedPlane(Vec2 size, int segX, int segZ) {
  segX = std::max(1, segX);
  segZ = std::max(1, segZ);
  Mesh m;
  Grid(m, Vec3(-size.x * 0.5f, 0, -size.y * 0.5f), Vec3(size.x, 0, 0), Vec3(0, 0, size.y), Vec3(0, 1, 0), segX, segZ);
  Orient(m);
  return m;
}

Mesh BuildSubdividedBox(Vec3 size, int segments) {
  segments = std::max(1, segments);
  Mesh m;
  Vec3 h = size * 0.5f;
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& n : normals) {
    Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    Vec3 w = glm::cross(n, u);
    // The corner from which u and w run across the face. For n = (1, 0, 0), u is (0, 1, 0) and w
    // is (0, 0, 1), so the origin is (1, -1, -1) · h.
    Vec3 origin = (n - u - w) * h;
    Grid(m, origin, u * size, w * size, n, segments, segments);
  }
  Orient(m);
  return m;
}

Mesh BuildSubdividedCylinder(float radius, float height, int around, int heightSegments, int capRings) {
  around = std::max(3, around);
  heightSegments = std::max(1, heightSegments);
  capRings = std::max(1, capRings);
  Mesh m;
  float hy = height * 0.5f;
  uint32_t row = uint32_t(around + 1);
  for (int j = 0; j <= heightSegments; ++j) {
    float v = float(j) / float(heightSegments);
    for (int i = 0; i <= around; ++i) {
      // Column `around` lies on column 0 again but has u = 1 instead of 0, so the texture does not
      // run backwards across the last quad.
      float u = float(i) / float(around), a = u * 2 * PI;
      Vec3 n(std::cos(a), 0, std::sin(a));
      Vert(m, n * radius + Vec3(0, -hy + height * v, 0), n, {u, v});
    }
  }
  for (int j = 0; j < heightSegments; ++j)
    for (int i = 0; i < around; ++i) {
      uint32_t a = uint32_t(j) * row + uint32_t(i);
      Quad(m, a, a + 1, a + 1 + row, a + row);
    }
  for (float side : {-1.0f, 1.0f}) {
    Vec3 n(0, side, 0);
    uint32_t centre = Vert(m, {0, side * hy, 0}, n, {0.5f, 0.5f});
    uint32_t first = uint32_t(m.positions.size());
    for (int r = 1; r <= capRings; ++r) {
      float rr = radius * float(r) / float(capRings);
      for (int i = 0; i <= around; ++i) {
        float a = float(i) / float(around) * 2 * PI;
        Vec2 c(std::cos(a), std::sin(a));
        // Maps the cap to a disc of radius 0.5 around uv (0.5, 0.5); the lower bound on the radius
        // avoids dividing by zero.
        Vert(m, {c.x * rr, side * hy, c.y * rr}, n, Vec2(0.5f) + c * (0.5f * rr / std::max(radius, 1e-6f)));
      }
    }
    // The innermost ring closes on the centre with single triangles. No index wraps round, because
    // each ring repeats its first point at the end.
    for (int i = 0; i < around; ++i) m.indices.insert(m.indices.end(), {centre, first + uint32_t(i), first + uint32_t(i) + 1});
    for (int r = 0; r + 1 < capRings; ++r)
      for (int i = 0; i < around; ++i) {
        uint32_t a = first + uint32_t(r) * row + uint32_t(i);
        Quad(m, a, a + 1, a + 1 + row, a + row);
      }
  }
  Orient(m);
  return m;
}

Mesh BuildSubdividedSphere(float radius, int around, int rings) {
  return BuildSphere(radius, std::max(3, around), std::max(2, rings));
}

}  // namespace sm
