/*
 * Weighs volumes by camera position and lists them in the order they are to be applied.
 */
#include "platform/rig/post_process_volume.h"

#include <algorithm>
#include <cmath>

#include "platform/core/transform.h"
#include "platform/core/world.h"

namespace sm {

void PostProcessVolume::Reflect(TypeBuilder<PostProcessVolume>& t) {
  t.Field<&PostProcessVolume::weight>("weight");
  t.Field<&PostProcessVolume::priority>("priority");
  t.Field<&PostProcessVolume::isGlobal>("isGlobal");
  t.Field<&PostProcessVolume::size>("size");
  t.Field<&PostProcessVolume::blendDistance>("blendDistance");
  t.Field<&PostProcessVolume::profile>("profile");
  t.Method<&PostProcessVolume::SetWeight>("SetWeight");
}

// std::clamp would pass NaN through, so non-finite input becomes 0.
void PostProcessVolume::SetWeight(float w) { weight = std::isfinite(w) ? std::clamp(w, 0.0f, 1.0f) : 0.0f; }

float PostProcessVolume::EffectiveWeight(Vec3 cameraPosition) const {
  if (!isActiveAndEnabled()) return 0;
  if (isGlobal) return weight;
  // Per-axis distance past the box faces, negative inside. With size 10 and a camera 7 away along
  // x, d is (2, -5, -5) and outside is 2; a blendDistance of 4 then gives half the weight.
  Vec3 d = glm::abs(cameraPosition - transform()->position()) - glm::abs(size) * 0.5f;
  float outside = math::Magnitude(glm::max(d, Vec3(0)));
  if (outside <= 0) return weight;
  if (blendDistance <= 0 || outside >= blendDistance) return 0;
  return weight * (1 - outside / blendDistance);
}

void PostProcessVolume::Collect(const World& world, std::vector<PostProcessVolume*>& out) {
  out.clear();
  world.FindObjectsOfType(out);
  // Stable, so volumes of equal priority keep the order in which they were found.
  std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->priority < b->priority; });
}

}  // namespace sm
