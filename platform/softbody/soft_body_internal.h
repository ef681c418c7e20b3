#pragma once
/// Private data of SoftBodySolver shared by its source files (not part of the public API).
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/softbody/soft_body_solver.h"

namespace sm::softbody {

/// Fewest bodies a worker thread is given per parallel phase: a body's phase takes a few microseconds, a hand-off
/// about one.
inline constexpr uint32_t BODY_GRAIN = 12;

/// Most particles a body may have.
inline constexpr int MAX_PARTICLES_PER_BODY = 4096;

/// Weight in the shape fit of a particle that touched a collider in the last substep (see IntegrateAndMatch).
inline constexpr float GROUNDED_WEIGHT = 16.0f;

/// Rate (1/s) at which two touching bodies lose their speed towards or away from each other, as a share of their
/// deformation damping (see SolveBodyPair).
inline constexpr float CONTACT_DAMPING_SHARE = 2.0f / 3.0f;

struct SoftBodySolver::Body {
  uint32_t first = 0;  // first particle
  uint32_t count = 0;
  uint32_t shape = 0;  // index into shapes_
  uint32_t slot = 0;
  int32_t phase = 0;
  float mass = 0;
  float invMass = 0;         // per particle
  float particleRadius = 0;
  float restVolume = 0;
  float targetVolume = 0;
  float volumeCompliance = 0;
  float volumeLambda = 0;    // XPBD multiplier, reset every substep
  glm::vec3 substepCentre{0};  // mean particle position after this substep's integration
  glm::vec3 integratedCentre{0};  // the same, kept through the substep's passes: contacts move the mean from it
  glm::vec3 substepVelocity{0};   // mean particle velocity after this substep's integration
  glm::vec3 carried{0};  // what this pass's body contacts move the whole body by; applied by its collider task
  glm::quat substepRotation{1, 0, 0, 0};  // best-fit rotation at the start of this substep
  bool offsetsFresh = false;  // offset_ and lanes_ hold the offsets from substepCentre (fit -> volume)
  bool shapeMatching = true;
  float shapeCompliance = 0;  // s^2 (1 / omega^2); 0 = rigid goal
  uint32_t edgeFirst = 0;     // rest lengths of the surface edges: edgeRest_[edgeFirst, + shape's edge count)
  float surfaceOmega2 = 0;    // (2 pi surfaceStiffness)^2, 1/s^2; 0 = no surface constraint, < 0 = rigid
  float friction = 0.5f;
  float restitution = 0;
  float damping = 0;
  float angularDamping = 0;
  float rollingResistance = 0;
  float rollArm = 0;         // radius of the ball's skin at rest, the lever of its contacts
  glm::quat rotation{1, 0, 0, 0};
  glm::vec3 centre{0};       // mean particle position when the bounds were taken
  float boundRadius = 0;     // farthest particle sphere from `centre`
  float reach = 0;           // how far a particle may travel during this step
  glm::vec3 velocity{0};     // mean particle velocity when the bounds were taken
  glm::mat3 invInertia{0};   // inverse of sum(|r|^2 I - r r^T) over the particles, taken with the bounds
  float spread = 0;          // particle speed bound relative to `velocity`; falls slowly (SPREAD_MEMORY)
  glm::vec3 lo{0}, hi{0};    // particle spheres' box, grown by `reach`
  float volume = 0;
  float sleepTimer = 0;       // s the body has been at rest (see UpdateRest)
  float anchorAge = 0;        // s since restAnchor_ was taken
  bool anchored = false;      // restAnchor_ holds the start of the current rest window
  bool sleeping = false;
  bool diverged = false;      // FinishStep found a non-finite position
  uint32_t colliderBegin = 0;  // candidate colliders of this step: colliderRefs_[begin, begin + count)
  uint32_t colliderCount = 0;
};

/// A collider with its transform unpacked for the hot loops.
struct PreparedCollider {
  Collider src;
  uint32_t index = 0;  // position in the caller's list of this step
  glm::mat3 rot{1};    // local -> world
  glm::vec3 lo{0}, hi{0};  // world bounds (planes: unbounded)
  glm::vec3 segA{0}, segB{0};  // capsule core segment, world
  glm::vec3 normal{0, 1, 0};   // plane normal
};

/// s, time constant of the fall of a body's particle speed bound (Body::spread) once its particles calm.
inline constexpr float SPREAD_MEMORY = 0.55f;

/// Distance a particle may close on another during a step, for a relative speed bound `speed`. The constant
/// part covers what no velocity shows: under load, every substep's shape and volume passes push the particles
/// at the rim of a contact a little into the neighbour ball before the contact pass parts them again. In a
/// settled 200-ball pile such pairs close by up to 0.41 particle radii from where the step found them.
inline float PairReach(float speed, float dt, float particleRadius) {
  return 1.5f * speed * dt + 0.4f * particleRadius;
}

/// Best-fit rotation of a deformation matrix (sum of outer(current offset, rest offset)), refined from `q` by
/// iterated axis-angle corrections; stays well behaved for degenerate and inverted matrices.
inline glm::quat ExtractRotation(const glm::mat3& a, glm::quat q, int iterations) {
  for (int it = 0; it < iterations; ++it) {
    glm::mat3 r = glm::mat3_cast(q);
    glm::vec3 omega = glm::cross(r[0], a[0]) + glm::cross(r[1], a[1]) + glm::cross(r[2], a[2]);
    float denom = std::fabs(glm::dot(r[0], a[0]) + glm::dot(r[1], a[1]) + glm::dot(r[2], a[2])) + 1e-9f;
    omega /= denom;
    float w = glm::length(omega);
    if (!(w > 1e-7f)) break;  // converged (or NaN input: keep the last good rotation)
    q = glm::normalize(glm::angleAxis(w, omega / w) * q);
  }
  return q;
}

[[nodiscard]] inline bool IsFinite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace sm::softbody
