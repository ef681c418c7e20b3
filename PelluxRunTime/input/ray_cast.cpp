/*
 * Casts rays through the world's physics system into a buffer sized once in Awake. Every form of
 * cast ends in the overload taking a Ray, which overwrites hitCount; the accessors and the
 * reflection then read the buffer it filled.
 */
#include "PelluxRunTime/input/ray_cast.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

namespace sm {

void RayCast::Reflect(TypeBuilder<RayCast>& t) {
  t.LayerMaskField<&RayCast::layerMask>("layerMask");
  t.Field<&RayCast::castCount>("castCount");
  t.Field<&RayCast::maxDistance>("maxDistance");
}

void RayCast::Awake() {
  if (castCount < 0) {
    LogWarning("input", Str("RayCast on '", gameObject()->name, "': castCount ", castCount, " is below 0; 0 used"));
    castCount = 0;
  }
  hitResult.assign(size_t(castCount), RaycastHit{});
}

void RayCast::Start() { mainCamera = Camera::Main(world()); }

bool RayCast::Cast(Vec3 origin, Vec3 direction) {
  lastDirection = direction;
  return Cast(Ray{origin, direction});
}

bool RayCast::Cast(const Ray& ray) {
  PhysicsWorld* physics = world().FindSystem<PhysicsWorld>();
  // Without a physics system the cast counts as a miss and the buffer stays untouched.
  hitCount = physics ? physics->RaycastAll(ray.origin, ray.direction, maxDistance, hitResult, uint32_t(layerMask))
                     : 0;
  return hitCount > 0;
}

bool RayCast::CastTouch() { return Cast(touchRay()); }

// Mirrors by r = d - 2(d·n)n. For d = (0.6, -0.8, 0) and n = (0, 1, 0), d·n is -0.8 and r is (0.6,
// 0.8, 0). Point and normal are copied out before the new cast overwrites entry 0.
bool RayCast::CastReflect() {
  Vec3 d = math::SafeNormalize(lastDirection);
  Vec3 n = GetNormal(0);
  Vec3 r = d - 2.0f * glm::dot(d, n) * n;
  return Cast(GetPoint(0), r);
}

Ray RayCast::touchRay() const {
  const Camera* cam = mainCamera.get();
  return cam ? cam->ScreenPointToRay(Input::mousePosition()) : Ray{};
}

const RaycastHit& RayCast::operator[](int i) const {
  // Static, so the reference returned for a bad index stays valid after the call.
  static const RaycastHit NONE{};
  if (i < 0 || i >= int(hitResult.size())) {
    LogError("input", Str("RayCast on '", gameObject()->name, "': entry ", i, " is outside the buffer of ",
                          hitResult.size()));
    return NONE;
  }
  return hitResult[size_t(i)];
}

std::vector<Vec3> RayCast::list() const {
  std::vector<Vec3> points;
  // Bounded by the buffer as well as the count, so the loop never reads past the entries.
  int n = std::min(hitCount, int(hitResult.size()));
  points.reserve(size_t(n));
  for (int i = 0; i < n; ++i) points.push_back(hitResult[size_t(i)].point);
  return points;
}

}  // namespace sm
