#pragma once
/// World shapes of the scene's colliders, for systems that collide against the scene outside Bullet (the soft-body
/// solver) and for the queries.
///
/// How another system reads them:
///  - PhysicsWorld::Shapes() is a flat span of one record per enabled collider, in no particular order; triggers are
///    included with `isTrigger` set, and ForEachSolidShape() skips them. The span is invalidated by adding, enabling,
///    disabling or destroying any collider; read it within one step and do not keep it.
///  - Records are brought up to date from the transforms at the start of every RigidStep, after the rigid-body step
///    (bodies written back), and again in the physics system's SoftStep, which runs after the soft-body solver's
///    (PhysicsWorld::ORDER): colliders moved by soft bodies are current for the queries of the frame. Enabling,
///    disabling, adding and destroying take effect at once; moves between steps wait for the next sync unless
///    PhysicsWorld::SyncTransforms() is called.
///  - `id` is stable for the collider's lifetime (enabled or not) and never reused for another collider while it
///    lives; PhysicsWorld::ColliderFromId maps it back (nullptr once the collider is destroyed).
///  - A soft ball's own contact sphere is a collider too: filter it out by layer (the solver's collision mask).
///
/// Shapes, all in world space with scale applied (the object's lossyScale; shear from rotated non-uniform parents is
/// ignored):
///  - Sphere: `position`, `radius` (the largest scale axis times the collider's radius).
///  - Box: `position`, `rotation`, `halfExtents` along the box's local axes.
///  - Capsule: `position`, `rotation` whose local +y is the capsule's axis, `radius`, `halfHeight` = half length of
///    the core segment (the capsule spans ±(halfHeight + radius) along its axis).
///  - Plane: an infinite half-space; `position` is a point on it, local +y of `rotation` the outward normal.
#include <cstdint>

#include "platform/core/math.h"

namespace sm {

enum class ShapeType : uint8_t { Sphere, Box, Capsule, Plane };

struct ColliderShape {
  uint32_t id = 0;  ///< registry id; 0 = none
  ShapeType type = ShapeType::Sphere;
  uint8_t layer = 0;        ///< the collider's object layer, 0..31
  bool isTrigger = false;   ///< detects overlaps, does not push
  bool attached = false;    ///< belongs to a rigid body (dynamic or kinematic) and moves with it
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 halfExtents{0.5f};   ///< box only
  float radius = 0.5f;      ///< sphere and capsule
  float halfHeight = 0.0f;  ///< capsule only
  float friction = 0.6f;    ///< Coulomb coefficient
  float bounciness = 0.0f;  ///< 0..1
  Vec3 velocity{0.0f};      ///< units/s at `position` for attached colliders (from the body); 0 for the others
};

}  // namespace sm
