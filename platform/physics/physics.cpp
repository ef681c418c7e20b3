/*
 * Forwards each static query to the PhysicsWorld system of the current world, which is looked up
 * anew on every call so that no pointer is kept across a change of world.
 */
#include "platform/physics/physics.h"

#include "platform/core/world.h"

namespace sm {

PhysicsWorld* Physics::Current() {
  World* w = World::Current();
  return w ? w->FindSystem<PhysicsWorld>() : nullptr;
}

int Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, std::span<RaycastHit> hits,
                        uint32_t layerMask, QueryTriggers triggers) {
  PhysicsWorld* pw = Current();
  return pw ? pw->RaycastAll(origin, direction, maxDistance, hits, layerMask, triggers) : 0;
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                      QueryTriggers triggers) {
  PhysicsWorld* pw = Current();
  // Without a physics system `hit` keeps the caller's value, just as it does when the ray misses.
  return pw && pw->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

int Physics::OverlapSphere(Vec3 center, float radius, std::span<Ref<Collider>> results, uint32_t layerMask,
                           QueryTriggers triggers) {
  PhysicsWorld* pw = Current();
  return pw ? pw->OverlapSphere(center, radius, results, layerMask, triggers) : 0;
}

}  // namespace sm
