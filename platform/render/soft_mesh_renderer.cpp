#include "platform/render/soft_mesh_renderer.h"

#include <algorithm>
#include <cmath>

namespace sm {

void SoftMeshRenderer::Reflect(TypeBuilder<SoftMeshRenderer>& t) {
  t.Field<&SoftMeshRenderer::segments>("segments");
  t.Field<&SoftMeshRenderer::rings>("rings");
  t.Field<&SoftMeshRenderer::inflate>("inflate");
}

void SoftMeshRenderer::SetRestShape(std::span<const Vec3> restOffsets) {
  // A ball reused from the world's pool sets the same shape again: its binding still holds, and rebuilding it
  // would allocate a new sphere.
  if (!needsBind_ && std::equal(rest_.begin(), rest_.end(), restOffsets.begin(), restOffsets.end())) return;
  rest_.assign(restOffsets.begin(), restOffsets.end());
  needsBind_ = true;
}

void SoftMeshRenderer::Bind(std::span<const Vec3> particles, Vec3 centre) {
  mesh_ = BuildSphere(1.0f, std::max(6, segments), std::max(4, rings));
  unitDirs_ = mesh_.positions;
  // The UV sphere repeats its seam and pole vertices; normals are summed on one of each group so no seam
  // shows.
  weld_.resize(unitDirs_.size());
  for (size_t i = 0; i < unitDirs_.size(); ++i) {
    weld_[i] = uint32_t(i);
    for (size_t j = 0; j < i; ++j)
      if (math::SqrMagnitude(unitDirs_[i] - unitDirs_[j]) < 1e-8f) {
        weld_[i] = weld_[j];
        break;
      }
  }
  size_t n = particles.size();
  std::vector<Vec3> dirs(n);
  bool useRest = rest_.size() == n;
  for (size_t i = 0; i < n; ++i) dirs[i] = math::SafeNormalize(useRest ? rest_[i] : particles[i] - centre);

  size_t v = unitDirs_.size();
  int k = int(std::min<size_t>(K, n));
  bindIndex_.assign(v * K, 0);
  bindWeight_.assign(v * K, 0.0f);
  for (size_t i = 0; i < v; ++i) {
    // The k particles with the largest dot product (smallest angle), kept sorted in a tiny array.
    uint32_t best[K] = {0, 0, 0, 0};
    float bestDot[K] = {-2, -2, -2, -2};
    for (size_t p = 0; p < n; ++p) {
      float d = glm::dot(unitDirs_[i], dirs[p]);
      if (d <= bestDot[k - 1]) continue;
      int j = k - 1;
      while (j > 0 && bestDot[j - 1] < d) {
        bestDot[j] = bestDot[j - 1];
        best[j] = best[j - 1];
        --j;
      }
      bestDot[j] = d;
      best[j] = uint32_t(p);
    }
    float sum = 0;
    for (int j = 0; j < k; ++j) {
      float angle = std::acos(math::Clamp(bestDot[j], -1.0f, 1.0f));
      float w = 1.0f / (angle * angle + 1e-4f);
      bindIndex_[i * K + size_t(j)] = best[j];
      bindWeight_[i * K + size_t(j)] = w;
      sum += w;
    }
    for (int j = 0; j < k; ++j) bindWeight_[i * K + size_t(j)] /= sum;
  }
  boundCount_ = n;
  needsBind_ = false;
}

void SoftMeshRenderer::SetSurface(std::span<const Vec3> particles, Vec3 centre) {
  if (particles.empty()) return;
  if (needsBind_ || boundCount_ != particles.size()) Bind(particles, centre);
  centre_ = centre;
  particles_.assign(particles.begin(), particles.end());  // same size every call after binding: no allocation
  dirty_ = true;
}

void SoftMeshRenderer::Rebuild() const {
  dirty_ = false;
  const std::span<const Vec3> particles = particles_;
  const Vec3 centre = centre_;
  float total = 0;
  for (size_t i = 0, v = unitDirs_.size(); i < v; ++i) {
    Vec3 off(0);
    float r = 0;
    for (size_t j = 0; j < K; ++j) {
      float w = bindWeight_[i * K + j];
      Vec3 d = particles[bindIndex_[i * K + j]] - centre;
      off += d * w;
      r += std::sqrt(glm::dot(d, d)) * w;
    }
    Vec3 dir = glm::dot(off, off) > 1e-12f ? off / std::sqrt(glm::dot(off, off)) : unitDirs_[i];
    mesh_.positions[i] = centre + dir * (r + inflate);
    total += r + inflate;
  }
  meanRadius_ = unitDirs_.empty() ? 0 : total / float(unitDirs_.size());
  auto& normals = mesh_.normals;
  std::fill(normals.begin(), normals.end(), Vec3(0));
  const auto& idx = mesh_.indices;
  const auto& pos = mesh_.positions;
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    // Outward, area weighted (the engine's front faces make the plain cross point inward; see mesh.cpp).
    Vec3 n = -glm::cross(pos[idx[t + 1]] - pos[idx[t]], pos[idx[t + 2]] - pos[idx[t]]);
    normals[weld_[idx[t]]] += n;
    normals[weld_[idx[t + 1]]] += n;
    normals[weld_[idx[t + 2]]] += n;
  }
  for (size_t i = 0; i < normals.size(); ++i) normals[i] = math::SafeNormalize(normals[weld_[i]]);
  ++mesh_.version;
}

}  // namespace sm
