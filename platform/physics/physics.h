#pragma once
/// Static physics queries on the current world (World::Current()), for game code that has no PhysicsWorld at hand.
/// With no current world, or one without colliders, every query finds nothing. See physics_world.h for the rules.
#include <span>

#include "platform/physics/physics_world.h"

namespace sm {

class Physics {
 public:
  /// The current world's physics system, or nullptr when there is none yet.
  [[nodiscard]] static PhysicsWorld* Current();

  static int RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, std::span<RaycastHit> hits,
                        uint32_t layerMask = LayerMask::ALL, QueryTriggers triggers = QueryTriggers::Include);
  static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask = LayerMask::ALL, QueryTriggers triggers = QueryTriggers::Include);
  static int OverlapSphere(Vec3 center, float radius, std::span<Ref<Collider>> results,
                           uint32_t layerMask = LayerMask::ALL, QueryTriggers triggers = QueryTriggers::Include);
};

}  // namespace sm
