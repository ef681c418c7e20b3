#pragma once
/// The binding of a soft mesh to a body's particles (see soft_mesh_renderer.h): the drawn UV sphere and, for each of
/// its vertices, the K particles nearest to its direction with their weights. It depends only on the sphere's
/// resolution and the particles' rest directions, so every ball of one look shares one binding: SkinBindings keeps
/// them for the world, and a ball made or reused later binds without computing or allocating anything but its own
/// copy of the mesh.
#include <memory>
#include <span>
#include <vector>

#include "platform/core/system.h"
#include "platform/render/mesh.h"

namespace sm {

struct SkinBinding {
  static constexpr int K = 4;
  Mesh sphere;                   // unit sphere: positions are the vertices' rest directions
  std::vector<uint32_t> weld;    // first vertex at the same place (seams and poles), per vertex
  std::vector<uint32_t> index;   // K particle indices per vertex
  std::vector<float> weight;     // K weights per vertex, summing to 1
  size_t particleCount = 0;

  /// Binds a sphere of `segments` x `rings` (at least 6 x 4 is used) to particles whose directions from the centre
  /// are `directions` (unit vectors, index for index the particles).
  [[nodiscard]] static std::shared_ptr<const SkinBinding> Make(int segments, int rings,
                                                               std::span<const Vec3> directions);
};

/// The world's shared bindings by sphere resolution and rest shape. Made on first use (GetSystem).
class SkinBindings final : public WorldSystem {
 public:
  explicit SkinBindings(World& w) { world = &w; }
  /// The binding of a `segments` x `rings` sphere to a body whose particles rest at `restOffsets` (from its
  /// centre); made on the first call for that look, the same one afterwards.
  [[nodiscard]] std::shared_ptr<const SkinBinding> Get(int segments, int rings, std::span<const Vec3> restOffsets);
  /// Bindings kept (one per look).
  [[nodiscard]] size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    int segments;
    int rings;
    std::vector<Vec3> rest;
    std::shared_ptr<const SkinBinding> binding;
  };
  std::vector<Entry> entries_;
};

}  // namespace sm
