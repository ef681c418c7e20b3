/*
 * Turns a body's particle positions into a drawable mesh, lazily. Binding comes first, through
 * SetRestShape or else inside SetSurface, which then only stores the particles and sets the dirty
 * flag. The const getters surface() and meanRadius() call Rebuild when that flag is set, which is
 * why the mesh, the flag and the radius are mutable.
 */
#include "platform/render/soft_mesh_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/render/skin_binding.h"

namespace sm {

void SoftMeshRenderer::Reflect(TypeBuilder<SoftMeshRenderer>& t) {
  t.Field<&SoftMeshRenderer::segments>("segments");
  t.Field<&SoftMeshRenderer::rings>("rings");
  t.Field<&SoftMeshRenderer::inflate>("inflate");
}

void SoftMeshRenderer::SetRestShape(std::span<const Vec3> restOffsets) {
  // A ball reused from the world's pool sets the same shape again: its binding still holds.
  if (!needsBind_ && std::equal(rest_.begin(), rest_.end(), restOffsets.begin(), restOffsets.end())) return;
  rest_.assign(restOffsets.begin(), restOffsets.end());
  // Set before the empty check, so an empty shape drops the old binding's claim and the next
  // SetSurface binds by directions instead.
  needsBind_ = true;
  if (rest_.empty()) return;
  Use(world().GetSystem<SkinBindings>().Get(segments, rings, rest_));
}

void SoftMeshRenderer::Use(std::shared_ptr<const SkinBinding> binding) {
  binding_ = std::move(binding);
  // The same sphere again (a pooled renderer rebound to the same look) keeps its arrays and their capacity.
  const Mesh& sphere = binding_->sphere;
  // When the topology matches, old positions and normals may stay: Rebuild overwrites each of
  // them.
  if (mesh_.positions.size() != sphere.positions.size() || mesh_.indices != sphere.indices) {
    mesh_.positions = sphere.positions;
    mesh_.normals = sphere.normals;
    mesh_.uvs = sphere.uvs;
    mesh_.indices = sphere.indices;
  }
  particles_.reserve(binding_->particleCount);
  needsBind_ = false;
}

void SoftMeshRenderer::SetSurface(std::span<const Vec3> particles, Vec3 centre) {
  if (particles.empty()) return;
  // This binding comes from the pose of the moment, so it is made for this renderer alone and not
  // stored in SkinBindings.
  if (needsBind_ || !binding_ || binding_->particleCount != particles.size()) {
    std::vector<Vec3> directions(particles.size());
    for (size_t i = 0; i < particles.size(); ++i) directions[i] = math::SafeNormalize(particles[i] - centre);
    Use(SkinBinding::Make(segments, rings, directions));
  }
  centre_ = centre;
  particles_.assign(particles.begin(), particles.end());  // same size every call after binding: no allocation
  surfaced_ = true;
  dirty_ = true;
}

void SoftMeshRenderer::Rebuild() const {
  dirty_ = false;
  if (!binding_) return;
  const SkinBinding& b = *binding_;
  constexpr size_t K = SkinBinding::K;
  const std::vector<Vec3>& unitDirs = b.sphere.positions;
  const std::span<const Vec3> particles = particles_;
  const Vec3 centre = centre_;
  float total = 0;
  for (size_t i = 0, v = unitDirs.size(); i < v; ++i) {
    Vec3 off(0);
    float r = 0;
    for (size_t j = 0; j < K; ++j) {
      float w = b.weight[i * K + j];
      Vec3 d = particles[b.index[i * K + j]] - centre;
      off += d * w;
      // Distance is averaged apart from direction, so the surface does not sink between particles.
      // Offsets (1,0,0) and (0,1,0) at weight 0.5 average to a length of 0.71, yet r stays 1.
      r += std::sqrt(glm::dot(d, d)) * w;
    }
    // Offsets that cancel out leave no direction to normalise, so the vertex falls back to its
    // rest direction.
    Vec3 dir = glm::dot(off, off) > 1e-12f ? off / std::sqrt(glm::dot(off, off)) : unitDirs[i];
    mesh_.positions[i] = centre + dir * (r + inflate);
    total += r + inflate;
  }
  meanRadius_ = unitDirs.empty() ? 0 : total / float(unitDirs.size());
  auto& normals = mesh_.normals;
  std::fill(normals.begin(), normals.end(), Vec3(0));
  const auto& idx = mesh_.indices;
  const auto& pos = mesh_.positions;
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    // Outward, area weighted (the engine's front faces make the plain cross point inward; see mesh.cpp).
    Vec3 n = -glm::cross(pos[idx[t + 1]] - pos[idx[t]], pos[idx[t + 2]] - pos[idx[t]]);
    normals[b.weld[idx[t]]] += n;
    normals[b.weld[idx[t + 1]]] += n;
    normals[b.weld[idx[t + 2]]] += n;
  }
  // Normalising in place works because weld[i] is never above i: the group's first vertex is done
  // before its duplicates copy it, and normalising a unit vector again does not turn it.
  for (size_t i = 0; i < normals.size(); ++i) normals[i] = math::SafeNormalize(normals[b.weld[i]]);
  ++mesh_.version;
}

}  // namespace sm
