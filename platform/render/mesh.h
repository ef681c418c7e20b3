#pragma once
/// Triangle meshes (flat arrays) and the procedural shapes the renderers use.
///
/// Built-in meshes are made once per process on first use and never change (SharedMesh); custom meshes are
/// owned by whoever makes them and shared through std::shared_ptr.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/type_registry.h"

namespace sm {

/// Which mesh object this is, for caches keyed by address: every mesh made, copied into or assigned to gets a new
/// value, so a mesh that later lives at a freed mesh's address never passes for it.
struct MeshIdentity {
  uint64_t value = Next();
  MeshIdentity() = default;
  MeshIdentity(const MeshIdentity&) : value(Next()) {}
  MeshIdentity& operator=(const MeshIdentity&) {
    value = Next();
    return *this;
  }
  static uint64_t Next() {
    static std::atomic<uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
  }
};

struct Mesh {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<uint32_t> indices;  // triangles, counter-clockwise seen from outside
  /// Bumped by whoever rewrites the arrays, so that a backend re-uploads them.
  uint32_t version = 0;
  MeshIdentity identity;  // see MeshIdentity

  [[nodiscard]] size_t vertexCount() const { return positions.size(); }
  [[nodiscard]] size_t triangleCount() const { return indices.size() / 3; }
  /// Largest distance of a vertex from the local origin.
  [[nodiscard]] float BoundingRadius() const;
  /// Recomputes smooth normals from the triangles (area weighted); allocates nothing when sizes already
  /// match.
  void RecalculateNormals();
};

/// The built-in meshes: a unit-diameter sphere and cylinder, a unit box and a unit quad in the xy plane.
enum class MeshKind : uint8_t { Sphere, Box, Quad, Cylinder, None };
template <>
struct EnumNames<MeshKind> {
  static constexpr EnumItem items[] = {{"Sphere", 0}, {"Box", 1}, {"Quad", 2}, {"Cylinder", 3}, {"None", 4}};
  static constexpr bool flags = false;
};

/// The shared built-in mesh of a kind (nullptr for None). Main thread only on first use.
[[nodiscard]] const Mesh* SharedMesh(MeshKind kind);

/// UV sphere of `radius` with `segments` around and `rings` from pole to pole.
[[nodiscard]] Mesh BuildSphere(float radius = 0.5f, int segments = 32, int rings = 20);
/// Axis-aligned box centred on the origin with the given edge lengths (hard edges).
[[nodiscard]] Mesh BuildBox(Vec3 size = Vec3(1));
/// Quad in the xy plane centred on the origin, facing -z (towards a camera looking along +z).
[[nodiscard]] Mesh BuildQuad(Vec2 size = Vec2(1));
/// Capped cylinder along y, centred on the origin.
[[nodiscard]] Mesh BuildCylinder(float radius = 0.5f, float height = 2.0f, int segments = 32);
/// Torus around the local z axis: ring `radius`, tube radius `tube`.
[[nodiscard]] Mesh BuildTorus(float radius, float tube, int segments = 48, int sides = 16);
/// The same into `out`, reusing its storage (no allocation once it has grown); bumps out.version.
void BuildTorusInto(Mesh& out, float radius, float tube, int segments = 48, int sides = 16);
/// Cone with its base circle in the xy plane at z = 0 and its tip at z = `length`.
[[nodiscard]] Mesh BuildCone(float radius, float length, int segments = 32);

}  // namespace sm
