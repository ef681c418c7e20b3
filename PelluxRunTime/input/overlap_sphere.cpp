/*
 * Runs sphere queries through the world's physics system into a buffer sized once in Start,
 * keeping the number found for later reads.
 */
#include "PelluxRunTime/input/overlap_sphere.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"

namespace sm {

void OverlapSphere::Reflect(TypeBuilder<OverlapSphere>& t) {
  t.Field<&OverlapSphere::resultMax>("resultMax");
  t.Field<&OverlapSphere::radius>("radius");
  t.LayerMaskField<&OverlapSphere::layerMask>("layerMask");
}

void OverlapSphere::Start() {
  if (resultMax < 0) {
    LogWarning("input", Str("OverlapSphere on '", gameObject()->name, "': resultMax ", resultMax,
                            " is below 0; 0 used"));
    resultMax = 0;
  }
  // Real entries, not just reserved room: the vector's size is what a query can fill.
  hitResult.assign(size_t(resultMax), Ref<Collider>{});
}

// Clamped because a negative resultMax cast to size_t would ask for an enormous reservation.
void OverlapSphere::Preallocate() { hitResult.reserve(size_t(std::max(0, resultMax))); }

bool OverlapSphere::Overlap() {
  PhysicsWorld* physics = world().FindSystem<PhysicsWorld>();
  overlapCount =
      physics ? physics->OverlapSphere(transform()->position(), radius, hitResult, uint32_t(layerMask)) : 0;
  return overlapCount > 0;
}

// The new radius stays in force for later calls without an argument.
bool OverlapSphere::Overlap(float _radius) {
  radius = _radius;
  return Overlap();
}

}  // namespace sm
