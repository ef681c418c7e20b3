#pragma once
/// The physics system of a world: rigid bodies and colliders on Bullet, layers, contact notices and queries.
///
/// Created by World::GetSystem<PhysicsWorld>() when the first collider or body is enabled; it copies the project
/// physics settings (physics_settings.h) at that moment. Each fixed step, in RigidStep: colliders and bodies are
/// synced from their transforms (only those whose transform chain changed), Bullet steps once by the fixed step,
/// bodies write their poses back, and new contacts are collected; they are delivered to components in the Contacts
/// phase. After the soft-body step (SoftStep, this system runs after the solver's) colliders are synced again.
///
/// Queries write into the caller's buffer and return the count; they allocate nothing. They see colliders as of
/// the last sync (see collider_shape.h), and include triggers unless asked not to. A ray never finds a collider
/// that contains its origin. Hits and colliders hold Refs, so a buffer may be kept across frames safely.
#include <cstdint>
#include <memory>
#include <span>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/system.h"
#include "platform/physics/collider_shape.h"
#include "platform/physics/layer_mask.h"

namespace sm {

class Collider;
class PhysicsWorldImpl;
class Rigidbody;
class World;

/// Whether a query finds trigger colliders.
enum class QueryTriggers : uint8_t { Include, Ignore };

/// One ray hit.
struct RaycastHit {
  Vec3 point{0.0f};      ///< world position of the hit
  Vec3 normal{0.0f};     ///< unit surface normal at the hit, pointing out of the collider
  float distance = 0;    ///< along the ray from its origin, units
  Ref<Collider> collider;
  /// The collider's rigid body, or nullptr.
  [[nodiscard]] Rigidbody* rigidbody() const;
};

class PhysicsWorld final : public WorldSystem {
 public:
  /// Runs after systems of lower order in each phase; the soft-body system must have a lower order, so that this
  /// system's SoftStep sync sees the colliders it moved.
  static constexpr int ORDER = 100;

  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // ---- settings -------------------------------------------------------------------------------------------------
  [[nodiscard]] Vec3 gravity() const;
  /// units/s^2; applies to every body from the next step.
  void SetGravity(Vec3 g);
  /// Whether layers a and b (0..31) collide in this world.
  [[nodiscard]] bool GetLayerCollision(int a, int b) const;
  /// Makes layers a and b collide or not (this world only); touching pairs separate at the next step.
  void SetLayerCollision(int a, int b, bool collide);

  // ---- queries --------------------------------------------------------------------------------------------------
  /// Every collider the ray from `origin` along `direction` (any length but zero) crosses within `maxDistance`,
  /// one hit per collider. Writes the nearest hits.size() of them, sorted by distance, and returns their count.
  int RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, std::span<RaycastHit> hits,
                 uint32_t layerMask = LayerMask::ALL, QueryTriggers triggers = QueryTriggers::Include);
  /// The nearest hit of the ray, if any, in `hit` (left unchanged on a miss).
  bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
               uint32_t layerMask = LayerMask::ALL, QueryTriggers triggers = QueryTriggers::Include);
  /// Every collider that touches or overlaps the sphere. Writes up to results.size() of them (in the broadphase's
  /// order, not by distance) and returns their count.
  int OverlapSphere(Vec3 center, float radius, std::span<Ref<Collider>> results, uint32_t layerMask = LayerMask::ALL,
                    QueryTriggers triggers = QueryTriggers::Include);
  /// Brings colliders and bodies up to date with transforms moved since the last step (the steps do this
  /// themselves; call it to query right after moving colliders).
  void SyncTransforms();

  // ---- collider registry (see collider_shape.h) -----------------------------------------------------------------
  /// One record per enabled collider; transient (see collider_shape.h).
  [[nodiscard]] std::span<const ColliderShape> Shapes() const;
  /// Calls f(const ColliderShape&) for every enabled non-trigger collider.
  template <class F>
  void ForEachSolidShape(F&& f) const {
    for (const ColliderShape& s : Shapes())
      if (!s.isTrigger) f(s);
  }
  /// The collider with registry id `id`, or nullptr when it no longer exists.
  [[nodiscard]] Collider* ColliderFromId(uint32_t id) const;

  // ---- counters -------------------------------------------------------------------------------------------------
  [[nodiscard]] int colliderCount() const;  ///< enabled colliders
  [[nodiscard]] int bodyCount() const;      ///< simulated bodies
  [[nodiscard]] int stepCount() const;      ///< physics steps taken

  // ---- frame hooks (called by World::Step) -------------------------------------------------------------------------
  void RigidStep(float dt) override;
  void SoftStep(float dt) override;
  void Contacts() override;

  /// The Bullet side (internal to the module).
  [[nodiscard]] PhysicsWorldImpl& impl() { return *impl_; }

 private:
  std::unique_ptr<PhysicsWorldImpl> impl_;
};

}  // namespace sm
