#pragma once
/// Plain data of the soft-body solver: handles, settings, ball blueprints, collider shapes and step reports.
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sm::softbody {

/// Handle of a body: slot index + 1 and the slot's generation. Zero-initialised means none; a removed body's
/// handle reads as invalid forever after.
struct BodyId {
  uint32_t index1 = 0;
  uint32_t generation = 0;
  [[nodiscard]] bool IsNull() const { return index1 == 0; }
  [[nodiscard]] explicit operator bool() const { return index1 != 0; }
  friend bool operator==(const BodyId&, const BodyId&) = default;
};

/// Solver-wide settings; validated once when the solver is made (bad values are logged and replaced by defaults).
struct SoftBodySolverSettings {
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};  ///< units/s^2, applied to every particle
  int substeps = 4;                       ///< least substeps per Step(); collision detection runs once per Step()
  float maxSubstep = 1.0f / 240.0f;       ///< s; longer steps get more substeps, so a 50 Hz step behaves like 60 Hz
  int iterations = 1;                     ///< constraint passes per substep (volume, contacts)
  bool particleCollision = true;          ///< particles of bodies of different phases collide
  uint32_t collisionMask = 0xFFFFFFFFu;   ///< bit k set: collide with colliders on layer k
  bool allowSleeping = true;
  float sleepSpeed = 0.05f;               ///< units/s; at rest while its particles' net travel over sleepTime stays under sleepSpeed * sleepTime (RMS)
  float sleepTime = 0.5f;                 ///< s at rest (for a whole group of touching bodies) before it sleeps
  float linearDamping = 0.0f;             ///< 1/s, air drag on every particle
  float contactReportDistance = 0.01f;    ///< units; collider contacts closer than this are reported
  int threads = 0;                        ///< threads a step runs on, the caller's included; 0 = the hardware's,
                                          ///< capped at 8; 1 = no worker threads. Results are the same for any value
  int maxBodies = 1024;                   ///< capacities, reserved at creation: nothing grows during a step
  int maxParticles = 1024 * 160;
  int maxColliders = 256;
  int maxParticlePairs = 1 << 20;         ///< particle-particle contact candidates per step (8 bytes each; a
                                          ///< 200-ball drop needs up to 580 000 as it lands)
  int maxBodyPairs = 1 << 14;             ///< body pairs whose bounds overlap, per step
  int maxContacts = 1 << 15;              ///< collider contact reports per step
};

/// What a ball is made of. A body is built from it at creation, scaled and placed by a BodyDef.
struct BallBlueprint {
  int particleCount = 128;      ///< surface particles, spread on a Fibonacci spiral (at least 4)
  float radius = 0.5f;          ///< units, outer radius of the ball (particles sit one particle radius inside)
  float particleRadius = 0.0f;  ///< units; 0 = half the mean particle spacing, so neighbours just touch
  float stiffness = 20.0f;      ///< Hz, wobble frequency of the shape-recovery spring; 0 = no shape memory;
                                ///< at or above RIGID_STIFFNESS the shape is restored fully every substep
  float surfaceStiffness = 0.0f;   ///< Hz, stretch resistance of the surface between neighbouring particles
                                   ///< (a membrane: it spreads contact loads over the ball); 0 = none
  float pressure = 1.0f;        ///< target volume as a multiple of the rest volume
  float volumeCompliance = 0.0f;  ///< inverse volume stiffness (units^3 per unit of pressure impulse); 0 = incompressible
  float density = 1.0f;         ///< mass per unit volume; mass = density * volume of the (scaled) ball
  float friction = 0.5f;        ///< Coulomb coefficient, combined with the other side's as a geometric mean
  float restitution = 0.0f;     ///< 0..1 normal bounce of particles on colliders; the larger of the two sides wins
  float damping = 60.0f;        ///< 1/s per unit mass, damper beside the shape spring (deformation relative to the best-fit motion)
  float angularDamping = 4.0f;  ///< 1/s, damping of the body's spin, in the air as on a surface
  float rollingResistance = 0.12f;  ///< the squashed contact's loss as the ball rolls: a torque against its spin of
                                   ///< up to this times the contact load times the radius, so by itself it holds a
                                   ///< still ball on slopes up to asin(this) (0.12: 6.9 degrees; with the grip of
                                   ///< the contact patch a ball set down holds on 12.5 and leaves 15), and a roll
                                   ///< slows at a steady rate instead of going on for ever; 0 = none
};

/// Stiffness (Hz) from which shape matching or the surface is a hard constraint.
inline constexpr float RIGID_STIFFNESS = 1000.0f;

/// Where and how a new body is placed. Bodies start at rest in their undeformed shape.
struct BodyDef {
  glm::vec3 position{0.0f};                    ///< world position of the centre
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  ///< world rotation of the rest shape
  glm::vec3 scale{1.0f};                       ///< per-axis scale of the blueprint (radius and particle radius)
  int phase = 0;                               ///< collision phase: bodies of the same phase never collide
};

enum class ColliderShape : uint8_t { Box, Sphere, Capsule, Plane };

/// A static or kinematic collider handed to Step(). Colliders are never pushed by soft bodies.
struct Collider {
  uint32_t id = 0;                             ///< the caller's id, echoed in contact reports
  uint32_t layer = 0;                          ///< 0..31, tested against the solver's collision mask
  ColliderShape shape = ColliderShape::Box;
  glm::vec3 position{0.0f};                    ///< world centre (plane: a point on the plane)
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  ///< world rotation (plane: local +y is the normal)
  glm::vec3 halfExtents{0.5f};                 ///< box: half size along its local axes
  float radius = 0.5f;                         ///< sphere and capsule
  float halfHeight = 0.5f;                     ///< capsule: half length of its core segment along local y
  float friction = 0.5f;
  float restitution = 0.0f;
  glm::vec3 velocity{0.0f};                    ///< kinematic velocity, units/s (drags touching particles along)
  friend bool operator==(const Collider&, const Collider&) = default;
};

/// One particle touching one collider during a step (the deepest moment of that step).
struct ContactReport {
  BodyId body;
  uint32_t particle = 0;     ///< index within the body's particle span
  uint32_t colliderId = 0;   ///< Collider::id
  float distance = 0;        ///< gap between the particle's sphere and the collider surface; negative = penetration
  glm::vec3 normal{0.0f};    ///< collider surface normal at the contact, pointing out of the collider
  glm::vec3 point{0.0f};     ///< contact point on the collider surface
};

/// Two bodies whose particles were within contact reach during a step (a, b in the solver's body order).
struct BodyContact {
  BodyId a;
  BodyId b;
};

/// Capacity limits that were hit during the last step (bit set = that limit must be raised).
enum OverflowFlags : uint32_t {
  OVERFLOW_NONE = 0,
  OVERFLOW_PARTICLE_PAIRS = 1u << 0,
  OVERFLOW_BODY_PAIRS = 1u << 1,
  OVERFLOW_CONTACTS = 1u << 2,
  OVERFLOW_COLLIDERS = 1u << 3,
};

/// Counters of the last step.
struct StepStats {
  int awakeBodies = 0;
  int sleepingBodies = 0;
  int bodyPairs = 0;      ///< body pairs with particle pair candidates
  int particlePairs = 0;  ///< particle pair candidates kept (at most maxParticlePairs: see overflow for more)
  int contacts = 0;
  uint32_t overflow = OVERFLOW_NONE;  ///< the capacities that were too small this step (OverflowFlags)
};

/// How Teleport treats the body's velocity.
enum class TeleportVelocity : uint8_t {
  Zero,  ///< the body arrives at rest (the default)
  Keep,  ///< every particle gets the body's linear velocity from before the teleport
};

}  // namespace sm::softbody
