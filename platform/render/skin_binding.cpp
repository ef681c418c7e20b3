/*
 * Builds the table that ties each vertex of a unit sphere to its nearest particles by angle, and
 * keeps one such table per look. Get searches the stored entries and calls Make on a miss; Make
 * welds duplicate vertices, picks the neighbours, then turns their angles into weights. The result
 * is handed out as const because several renderers may hold it at once.
 */
#include "platform/render/skin_binding.h"

#include <algorithm>
#include <cmath>

namespace sm {

std::shared_ptr<const SkinBinding> SkinBinding::Make(int segments, int rings, std::span<const Vec3> directions) {
  auto b = std::make_shared<SkinBinding>();
  b->sphere = BuildSphere(1.0f, std::max(6, segments), std::max(4, rings));
  const std::vector<Vec3>& unit = b->sphere.positions;
  const size_t v = unit.size();
  // The UV sphere repeats its seam and pole vertices; normals are summed on one of each group so no seam shows.
  b->weld.resize(v);
  for (size_t i = 0; i < v; ++i) {
    b->weld[i] = uint32_t(i);
    for (size_t j = 0; j < i; ++j)
      if (math::SqrMagnitude(unit[i] - unit[j]) < 1e-8f) {
        // j comes before i, so weld[j] is already its group's first vertex and no chain needs
        // following later.
        b->weld[i] = b->weld[j];
        break;
      }
  }
  const size_t n = directions.size();
  // With fewer than K particles the spare slots keep index 0 and weight 0, so a reader can loop
  // over all K.
  const int k = int(std::min<size_t>(K, n));
  b->index.assign(v * K, 0);
  b->weight.assign(v * K, 0.0f);
  for (size_t i = 0; i < v && k > 0; ++i) {
    // The k particles with the largest dot product (smallest angle), kept sorted in a tiny array.
    uint32_t best[K] = {0, 0, 0, 0};
    // Dot products of unit vectors never fall below -1, so the first k particles get in.
    float bestDot[K] = {-2, -2, -2, -2};
    for (size_t p = 0; p < n; ++p) {
      float d = glm::dot(unit[i], directions[p]);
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
      // The small term caps the weight at 10000 when the angle is 0. Angles 0.1 and 0.2 give about
      // 99 and 25, so roughly 0.8 and 0.2 once divided by their sum.
      float w = 1.0f / (angle * angle + 1e-4f);
      b->index[i * K + size_t(j)] = best[j];
      b->weight[i * K + size_t(j)] = w;
      sum += w;
    }
    for (int j = 0; j < k; ++j) b->weight[i * K + size_t(j)] /= sum;
  }
  b->particleCount = n;
  return b;
}

std::shared_ptr<const SkinBinding> SkinBindings::Get(int segments, int rings, std::span<const Vec3> restOffsets) {
  for (const Entry& e : entries_)
    if (e.segments == segments && e.rings == rings &&
        std::equal(e.rest.begin(), e.rest.end(), restOffsets.begin(), restOffsets.end()))
      return e.binding;
  std::vector<Vec3> directions(restOffsets.size());
  for (size_t i = 0; i < restOffsets.size(); ++i) directions[i] = math::SafeNormalize(restOffsets[i]);
  Entry e{segments, rings, {restOffsets.begin(), restOffsets.end()}, SkinBinding::Make(segments, rings, directions)};
  entries_.push_back(std::move(e));
  return entries_.back().binding;
}

}  // namespace sm
