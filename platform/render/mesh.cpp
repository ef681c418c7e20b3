/*
 * Builds triangle meshes for simple shapes and keeps one shared copy of the common ones. Each
 * builder appends vertices through Vert and triangles through Tri, then calls Orient, which fixes
 * the winding from the normals, so builders need correct outward normals but not a careful index
 * order. Round shapes repeat their first column of vertices at the end, because the same position
 * needs u = 0 on one side of the seam and u = 1 on the other.
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <cmath>

namespace sm {
namespace {

// Winding rule of the engine (left-handed, +z into the screen): seen from outside a front face runs
// counter-clockwise on screen, which makes cross(b - a, c - a) point *into* the surface with glm's cross.
// Builders write triangles in any order and this pass turns each one to the rule using its vertex normals.
void Orient(Mesh& m) {
  // Needs the normals to be filled in already. For a unit quad facing -z, corners 0, 1, 2 give the
  // cross product (0, 0, 1) and the summed normals (0, 0, -3); the dot product is -3, so the order
  // stays. A positive value swaps two corners, which reverses the triangle.
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
    Vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    Vec3 outward = m.normals[a] + m.normals[b] + m.normals[c];
    if (glm::dot(n, outward) > 0) std::swap(m.indices[t + 1], m.indices[t + 2]);
  }
}

void Tri(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
  m.indices.push_back(a);
  m.indices.push_back(b);
  m.indices.push_back(c);
}

// Grows the three vertex arrays together so that one index is valid in all of them, and returns
// that index.
uint32_t Vert(Mesh& m, Vec3 p, Vec3 n, Vec2 uv) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
  return uint32_t(m.positions.size() - 1);
}

}  // namespace

// Compares squared lengths and takes one root at the end. The distance is from the local origin,
// not from the middle of the mesh, and an empty mesh gives 0.
float Mesh::BoundingRadius() const {
  float r2 = 0;
  for (const Vec3& p : positions) r2 = std::max(r2, glm::dot(p, p));
  return std::sqrt(r2);
}

// Relies on the winding rule: a triangle wound the other way would pull its normals inward.
// Vertices that share a position but not an index are not blended, so hard edges and seams stay
// split.
void Mesh::RecalculateNormals() {
  normals.resize(positions.size());
  // resize keeps the old values, and the loop below adds to them, so they must be zeroed first.
  std::fill(normals.begin(), normals.end(), Vec3(0));
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
    // Into-the-surface cross (see Orient), negated: outward and weighted by twice the area.
    Vec3 n = -glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vec3& n : normals) n = math::SafeNormalize(n);
  ++version;
}

// Makes (rings + 1) * (segments + 1) vertices; 40 segments and 28 rings give 29 * 41 = 1189.
// Counts below 3 segments or 2 rings are raised, as fewer would enclose no volume.
Mesh BuildSphere(float radius, int segments, int rings) {
  segments = std::max(3, segments);
  rings = std::max(2, rings);
  Mesh m;
  for (int r = 0; r <= rings; ++r) {
    float v = float(r) / float(rings);
    float phi = v * PI;  // 0 at the top pole
    for (int s = 0; s <= segments; ++s) {
      float u = float(s) / float(segments);
      float theta = u * 2 * PI;
      Vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
      Vert(m, n * radius, n, {u, 1 - v});
    }
  }
  int row = segments + 1;
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      uint32_t a = uint32_t(r * row + s), b = a + 1, c = a + uint32_t(row), d = c + 1;
      // In the first ring a and b both lie on the top pole, and in the last ring c and d both lie
      // on the bottom one. The triangle using both would have no area, so it is left out.
      if (r != 0) Tri(m, a, c, b);
      if (r != rings - 1) Tri(m, b, c, d);
    }
  Orient(m);
  return m;
}

// Each face has its own four vertices, 24 in all, so that normals are not shared across an edge.
Mesh BuildBox(Vec3 size) {
  Mesh m;
  Vec3 h = size * 0.5f;
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& n : normals) {
    // Two axes spanning the face.
    Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    Vec3 w = glm::cross(n, u);
    uint32_t base = uint32_t(m.positions.size());
    const float su[4] = {-1, 1, 1, -1}, sw[4] = {-1, -1, 1, 1};
    for (int i = 0; i < 4; ++i)
      Vert(m, (n + u * su[i] + w * sw[i]) * h, n, {su[i] * 0.5f + 0.5f, sw[i] * 0.5f + 0.5f});
    Tri(m, base, base + 1, base + 2);
    Tri(m, base, base + 2, base + 3);
  }
  Orient(m);
  return m;
}

Mesh BuildQuad(Vec2 size) {
  Mesh m;
  Vec2 h = size * 0.5f;
  Vec3 n(0, 0, -1);
  Vert(m, {-h.x, -h.y, 0}, n, {0, 0});
  Vert(m, {h.x, -h.y, 0}, n, {1, 0});
  Vert(m, {h.x, h.y, 0}, n, {1, 1});
  Vert(m, {-h.x, h.y, 0}, n, {0, 1});
  Tri(m, 0, 1, 2);
  Tri(m, 0, 2, 3);
  Orient(m);
  return m;
}

Mesh BuildCylinder(float radius, float height, int segments) {
  segments = std::max(3, segments);
  Mesh m;
  float hy = height * 0.5f;
  for (int s = 0; s <= segments; ++s) {
    float u = float(s) / float(segments), a = u * 2 * PI;
    Vec3 n(std::cos(a), 0, std::sin(a));
    Vert(m, n * radius + Vec3(0, -hy, 0), n, {u, 0});
    Vert(m, n * radius + Vec3(0, hy, 0), n, {u, 1});
  }
  for (int s = 0; s < segments; ++s) {
    // Side vertices come in pairs, bottom then top: a and a + 1 belong to this column, a + 2 and a
    // + 3 to the next.
    uint32_t a = uint32_t(s * 2);
    Tri(m, a, a + 1, a + 2);
    Tri(m, a + 1, a + 3, a + 2);
  }
  // The caps get their own rim vertices, because their normals point along y while the side's
  // point outward.
  for (float side : {-1.0f, 1.0f}) {
    Vec3 n(0, side, 0);
    uint32_t centre = Vert(m, {0, side * hy, 0}, n, {0.5f, 0.5f});
    for (int s = 0; s <= segments; ++s) {
      float a = float(s) / float(segments) * 2 * PI;
      Vert(m, {std::cos(a) * radius, side * hy, std::sin(a) * radius}, n,
           {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int s = 0; s < segments; ++s) Tri(m, centre, centre + 1 + uint32_t(s), centre + 2 + uint32_t(s));
  }
  Orient(m);
  return m;
}

Mesh BuildTorus(float radius, float tube, int segments, int sides) {
  Mesh m;
  BuildTorusInto(m, radius, tube, segments, sides);
  return m;
}

// Clearing keeps the vectors' capacity, so rebuilding with the same counts each frame does not
// allocate.
void BuildTorusInto(Mesh& m, float radius, float tube, int segments, int sides) {
  segments = std::max(3, segments);
  sides = std::max(3, sides);
  m.positions.clear();
  m.normals.clear();
  m.uvs.clear();
  m.indices.clear();
  ++m.version;
  for (int i = 0; i <= segments; ++i) {
    float u = float(i) / float(segments), a = u * 2 * PI;
    Vec3 centre(std::cos(a) * radius, std::sin(a) * radius, 0);
    Vec3 out(std::cos(a), std::sin(a), 0);
    for (int j = 0; j <= sides; ++j) {
      float v = float(j) / float(sides), b = v * 2 * PI;
      Vec3 n = out * std::cos(b) + Vec3(0, 0, 1) * std::sin(b);
      Vert(m, centre + n * tube, n, {u, v});
    }
  }
  int row = sides + 1;
  for (int i = 0; i < segments; ++i)
    for (int j = 0; j < sides; ++j) {
      uint32_t a = uint32_t(i * row + j), b = a + 1, c = a + uint32_t(row), d = c + 1;
      Tri(m, a, c, b);
      Tri(m, b, c, d);
    }
  Orient(m);
}

Mesh BuildCone(float radius, float length, int segments) {
  segments = std::max(3, segments);
  Mesh m;
  // Tilts the normal to stand square to the side: radius 1 and length 2 give (1, 0, 0.5), whose
  // dot product with the side direction (-1, 0, 2) is 0. A length of 0 or less skips the division.
  float slope = length > 0 ? radius / length : 0;
  for (int s = 0; s <= segments; ++s) {
    float u = float(s) / float(segments), a = u * 2 * PI;
    Vec3 dir(std::cos(a), std::sin(a), 0);
    Vec3 n = math::SafeNormalize(dir + Vec3(0, 0, slope));
    Vert(m, dir * radius, n, {u, 0});
    // The tip is repeated for each column so that it can carry that column's normal. One triangle
    // per segment is enough, since a second would have two corners at the tip.
    Vert(m, {0, 0, length}, n, {u, 1});
  }
  for (int s = 0; s < segments; ++s) {
    uint32_t a = uint32_t(s * 2);
    Tri(m, a, a + 1, a + 2);
  }
  Vec3 back(0, 0, -1);
  uint32_t centre = Vert(m, {0, 0, 0}, back, {0.5f, 0.5f});
  for (int s = 0; s <= segments; ++s) {
    float a = float(s) / float(segments) * 2 * PI;
    Vert(m, {std::cos(a) * radius, std::sin(a) * radius, 0}, back, {0.5f, 0.5f});
  }
  for (int s = 0; s < segments; ++s) Tri(m, centre, centre + 1 + uint32_t(s), centre + 2 + uint32_t(s));
  Orient(m);
  return m;
}

// The first call builds all four meshes, whichever kind is asked for. The pointers stay valid
// until the program ends.
const Mesh* SharedMesh(MeshKind kind) {
  static const Mesh sphere = BuildSphere(0.5f, 40, 28);
  static const Mesh box = BuildBox();
  static const Mesh quad = BuildQuad();
  static const Mesh cylinder = BuildCylinder(0.5f, 2.0f, 40);
  switch (kind) {
    case MeshKind::Sphere:
      return &sphere;
    case MeshKind::Box:
      return &box;
    case MeshKind::Quad:
      return &quad;
    case MeshKind::Cylinder:
      return &cylinder;
    case MeshKind::None:
      break;
  }
  return nullptr;
}

}  // namespace sm
