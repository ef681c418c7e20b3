/*
 * Bends copies of a source piece along a spline and gives the result to the MeshRenderer on the
 * same object. LateUpdate hashes the spline's nodes and the shaping settings and calls Rebuild
 * when that digest differs from the one stored at the last build. Rebuild picks the source, a
 * custom mesh first, then the sliced box or a shared built-in mesh, measures its z extent and
 * turns each vertex's z into a distance along the spline. The output is written in place into one
 * Mesh that the renderer shares, and its version is raised after each rewrite.
 */
#include "platform/services/curve_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/object.h"
#include "platform/render/renderer.h"
#include "platform/services/spline.h"

namespace sm {

namespace {

// A unit box (−0.5..0.5) cut into `slices` along z: four long sides of slices × 1 quads each and two end caps, hard
// edges, so that it bends smoothly along its length.
void BuildSlab(Mesh& m, int slices) {
  m.positions.clear();
  m.normals.clear();
  m.uvs.clear();
  m.indices.clear();
  struct Side {
    Vec3 normal, across;  // across runs over the side's width
  };
  const Side sides[] = {{{0, 1, 0}, {1, 0, 0}}, {{0, -1, 0}, {-1, 0, 0}}, {{1, 0, 0}, {0, -1, 0}},
                        {{-1, 0, 0}, {0, 1, 0}}};
  for (const Side& s : sides) {
    // Each side owns its vertices, which keeps the edges hard. With 8 slices a side has 9 rows of
    // 2, so the slab has 4 × 18 + 8 cap vertices = 80.
    uint32_t base = uint32_t(m.positions.size());
    Vec3 centre = s.normal * 0.5f;
    for (int k = 0; k <= slices; ++k) {
      float z = -0.5f + float(k) / float(slices);
      for (int e = 0; e < 2; ++e) {
        float a = e == 0 ? -0.5f : 0.5f;
        m.positions.push_back(centre + s.across * a + Vec3(0, 0, z));
        m.normals.push_back(s.normal);
        m.uvs.push_back({float(e), z + 0.5f});
      }
    }
    for (int k = 0; k < slices; ++k) {
      // Row k starts at base + 2k, so i0 and i1 are its two edges and i2 and i3 the same edges one
      // row further on.
      uint32_t i0 = base + uint32_t(2 * k), i1 = i0 + 1, i2 = i0 + 2, i3 = i0 + 3;
      m.indices.insert(m.indices.end(), {i0, i1, i3, i0, i3, i2});
    }
  }
  for (int end = 0; end < 2; ++end) {
    float z = end == 0 ? -0.5f : 0.5f;
    Vec3 n(0, 0, end == 0 ? -1.0f : 1.0f);
    uint32_t base = uint32_t(m.positions.size());
    const Vec2 corners[] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    for (Vec2 c : corners) {
      m.positions.push_back({c.x, c.y, z});
      m.normals.push_back(n);
      m.uvs.push_back(c + Vec2(0.5f));
    }
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  // The engine's winding (see mesh.cpp): seen from outside a front face runs counter-clockwise on screen, so
  // glm's cross of its edges points into the surface.
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
    Vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    // A triangle's three vertices share one flat normal, so the first one's is enough to tell
    // which way it faces. Swapping two corners reverses the winding.
    if (glm::dot(n, m.normals[a]) > 0) std::swap(m.indices[t + 1], m.indices[t + 2]);
  }
  ++m.version;
}

}  // namespace

void CurveMesh::Reflect(TypeBuilder<CurveMesh>& t) {
  t.Field<&CurveMesh::spline>("spline");
  t.Field<&CurveMesh::sourceMesh>("sourceMesh");
  t.Field<&CurveMesh::pieceScale>("pieceScale");
  t.Field<&CurveMesh::divisions>("divisions");
  t.Field<&CurveMesh::repeat>("repeat");
  t.Method<&CurveMesh::Rebuild>("Rebuild");
}

void CurveMesh::SetSourceMesh(std::shared_ptr<const Mesh> mesh) {
  custom_ = std::move(mesh);
  // NodesDigest never returns 0, so the next LateUpdate sees a difference even if the new mesh has
  // the old one's address.
  builtDigest_ = 0;
}

Spline* CurveMesh::ResolveSpline() {
  // The component found is stored in the public field, so later calls skip the search.
  if (!spline) spline = gameObject()->GetComponent<Spline>();
  return spline.get();
}

// Values are mixed one by one, so padding bytes inside a node cannot alter the hash. A custom mesh
// counts by its address, not its contents.
uint64_t CurveMesh::NodesDigest(const Spline& s) const {
  // FNV-1a over the node values and the settings that shape the result; 0 is kept for "never built".
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  };
  for (const SplineNode& n : s.nodes) {
    mix(&n.position, sizeof n.position);
    mix(&n.direction, sizeof n.direction);
    mix(&n.up, sizeof n.up);
    mix(&n.scale, sizeof n.scale);
    mix(&n.roll, sizeof n.roll);
  }
  mix(&pieceScale, sizeof pieceScale);
  mix(&divisions, sizeof divisions);
  mix(&repeat, sizeof repeat);
  mix(&sourceMesh, sizeof sourceMesh);
  const Mesh* src = custom_.get();
  mix(&src, sizeof src);
  return h ? h : 1;
}

void CurveMesh::Rebuild() {
  Spline* s = ResolveSpline();
  // Leaves the previous mesh and digest as they were, so LateUpdate tries again until the spline
  // has two nodes.
  if (!s || s->nodes.size() < 2) return;
  s->RefreshCurves();
  const Mesh* src = custom_.get();
  if (!src) {
    if (sourceMesh == MeshKind::Box) {
      int slices = std::clamp(divisions, 1, 64);
      // The slab is cut again only when the clamped count changes. slabDivisions_ starts at 0,
      // which the clamp cannot yield, so the first use builds it.
      if (slabDivisions_ != slices) {
        BuildSlab(slab_, slices);
        slabDivisions_ = slices;
      }
      src = &slab_;
    } else {
      src = SharedMesh(sourceMesh);
    }
  }
  // Stored before the exit for an empty source, so that such a source is not tried again at each
  // late update.
  builtDigest_ = NodesDigest(*s);
  Mesh& out = *bent_;
  out.positions.clear();
  out.normals.clear();
  out.uvs.clear();
  out.indices.clear();
  pieces_ = 0;
  if (!src || src->positions.empty()) {
    ++out.version;
    return;
  }
  float zMin = src->positions[0].z, zMax = zMin;
  for (const Vec3& p : src->positions) {
    zMin = std::min(zMin, p.z);
    zMax = std::max(zMax, p.z);
  }
  // The floor keeps the division below finite: a source flat in z gets along = 0 for all its
  // vertices.
  float depth = std::max(zMax - zMin, 1e-6f);
  float total = s->length();
  float pieceLength = std::max(std::abs(pieceScale.z) * depth, 1e-4f);
  // Rounds to the nearest whole number of pieces: a spline of length 10 with pieces of length 3
  // gives 3 pieces, each stretched to a share of 3.33.
  int pieces = repeat ? std::clamp(int(std::lround(total / pieceLength)), 1, 4096) : 1;
  // Each piece runs over an equal share of the spline, so the last one ends exactly at the end.
  float share = total / float(pieces);
  size_t n = src->positions.size();
  bool hasNormals = src->normals.size() == n, hasUvs = src->uvs.size() == n;
  out.positions.reserve(n * size_t(pieces));
  out.normals.reserve(n * size_t(pieces));
  out.uvs.reserve(n * size_t(pieces));
  out.indices.reserve(src->indices.size() * size_t(pieces));
  for (int k = 0; k < pieces; ++k) {
    uint32_t base = uint32_t(out.positions.size());
    for (size_t i = 0; i < n; ++i) {
      Vec3 v = src->positions[i];
      float along = (v.z - zMin) / depth;
      // The end of piece k (along 1) and the start of piece k + 1 (along 0) give the same
      // distance, so neighbours meet. With a share of 2.5, the middle of piece 2 lies at 6.25.
      SplineSample at = s->GetSampleAtDistance((float(k) + along) * share);
      // Builds a right-angled frame around the tangent: for up +y and tangent +z, side is +x. If
      // up runs parallel to the tangent the cross product vanishes and +x stands in.
      Vec3 side = glm::cross(at.up, at.tangent);
      side = glm::length(side) > 1e-6f ? glm::normalize(side) : Vec3(1, 0, 0);
      Vec3 up = glm::cross(at.tangent, side);
      float roll = glm::radians(at.roll);
      float c = std::cos(roll), sn = std::sin(roll);
      Vec3 rSide = side * c + up * sn, rUp = up * c - side * sn;
      // z is 0 here because the vertex's z has already been spent as distance along the spline.
      Vec3 local(v.x * pieceScale.x * at.scale.x, v.y * pieceScale.y * at.scale.y, 0);
      out.positions.push_back(at.location + rSide * local.x + rUp * local.y);
      Vec3 nrm = hasNormals ? src->normals[i] : Vec3(0, 1, 0);
      Vec3 bentN = rSide * nrm.x + rUp * nrm.y + at.tangent * nrm.z;
      out.normals.push_back(glm::length(bentN) > 1e-6f ? glm::normalize(bentN) : rUp);
      // Adding k lets the texture run on from piece to piece: a source v of 0..1 becomes 2..3 on
      // the third.
      out.uvs.push_back(hasUvs ? Vec2(src->uvs[i].x, src->uvs[i].y + float(k)) : Vec2(0, along + float(k)));
    }
    for (uint32_t idx : src->indices) out.indices.push_back(base + idx);
    ++pieces_;
  }
  ++out.version;
  if (auto* r = gameObject()->GetComponent<MeshRenderer>()) r->SetCustomMesh(bent_);
}

void CurveMesh::Start() { Rebuild(); }

void CurveMesh::LateUpdate() {
  Spline* s = ResolveSpline();
  if (s && NodesDigest(*s) != builtDigest_) Rebuild();
}

}  // namespace sm
