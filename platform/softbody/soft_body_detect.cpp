// Once-per-step collision detection: collider preparation, body bounds, the body sweep, islands and sleeping,
// particle pair candidates and per-body collider candidates. Everything found here is reused by every substep,
// so candidates are gathered with a reach that covers the motion of a whole step.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/softbody/soft_body_internal.h"
#include "platform/softbody/soft_body_log.h"
#include "platform/softbody/soft_body_workers.h"

namespace sm::softbody {

namespace {

constexpr float HUGE_EXTENT = 1e30f;

bool Overlap(glm::vec3 alo, glm::vec3 ahi, glm::vec3 blo, glm::vec3 bhi) {
  return alo.x <= bhi.x && ahi.x >= blo.x && alo.y <= bhi.y && ahi.y >= blo.y && alo.z <= bhi.z && ahi.z >= blo.z;
}

bool ValidCollider(const Collider& c) {
  if (!IsFinite(c.position) || !IsFinite(c.velocity) || !std::isfinite(c.friction) || !std::isfinite(c.restitution))
    return false;
  if (!(glm::length(c.rotation) > 1e-6f)) return false;
  switch (c.shape) {
    case ColliderShape::Box:
      return IsFinite(c.halfExtents) && c.halfExtents.x >= 0 && c.halfExtents.y >= 0 && c.halfExtents.z >= 0;
    case ColliderShape::Sphere:
      return std::isfinite(c.radius) && c.radius >= 0;
    case ColliderShape::Capsule:
      return std::isfinite(c.radius) && c.radius >= 0 && std::isfinite(c.halfHeight) && c.halfHeight >= 0;
    case ColliderShape::Plane:
      return true;
  }
  return false;
}

// Distance a particle may close on another during a step, for a relative speed bound `speed`.
inline float PairReach(float speed, float dt, float particleRadius) {
  return 1.5f * speed * dt + 0.25f * particleRadius;
}

uint32_t FindRoot(std::vector<uint32_t>& parent, uint32_t i) {
  while (parent[i] != i) {
    parent[i] = parent[parent[i]];
    i = parent[i];
  }
  return i;
}

}  // namespace

void SoftBodySolver::PrepareColliders(std::span<const Collider> colliders) {
  std::swap(colliders_, previousColliders_);
  colliders_.clear();
  for (size_t k = 0; k < colliders.size(); ++k) {
    const Collider& c = colliders[k];
    if (c.layer >= 32 || !((settings_.collisionMask >> c.layer) & 1u)) continue;
    if (!ValidCollider(c)) {
      if (!warnedInvalidCollider_) LogError("Step: collider id %u has a non-finite or negative size or pose; skipped", c.id);
      warnedInvalidCollider_ = true;
      continue;
    }
    if (colliders_.size() >= size_t(settings_.maxColliders)) {
      stats_.overflow |= OVERFLOW_COLLIDERS;
      break;
    }
    PreparedCollider p;
    p.src = c;
    p.src.rotation = glm::normalize(c.rotation);
    p.index = uint32_t(k);
    p.rot = glm::mat3_cast(p.src.rotation);
    switch (c.shape) {
      case ColliderShape::Box: {
        const glm::mat3 a(glm::abs(p.rot[0]), glm::abs(p.rot[1]), glm::abs(p.rot[2]));
        const glm::vec3 e = a * c.halfExtents;
        p.lo = c.position - e;
        p.hi = c.position + e;
        break;
      }
      case ColliderShape::Sphere:
        p.lo = c.position - glm::vec3(c.radius);
        p.hi = c.position + glm::vec3(c.radius);
        break;
      case ColliderShape::Capsule:
        p.segA = c.position - p.rot[1] * c.halfHeight;
        p.segB = c.position + p.rot[1] * c.halfHeight;
        p.lo = glm::min(p.segA, p.segB) - glm::vec3(c.radius);
        p.hi = glm::max(p.segA, p.segB) + glm::vec3(c.radius);
        break;
      case ColliderShape::Plane:
        p.normal = p.rot[1];
        p.lo = glm::vec3(-HUGE_EXTENT);
        p.hi = glm::vec3(HUGE_EXTENT);
        break;
    }
    colliders_.push_back(p);
  }

  // A collider that appeared, vanished or moved wakes the sleepers around it (old and new place).
  const size_t n = std::max(colliders_.size(), previousColliders_.size());
  for (size_t k = 0; k < n; ++k) {
    const bool hasNew = k < colliders_.size(), hasOld = k < previousColliders_.size();
    if (hasNew && hasOld && colliders_[k].src == previousColliders_[k].src) continue;
    if (hasNew) WakeOverlapping(colliders_[k].lo, colliders_[k].hi);
    if (hasOld) WakeOverlapping(previousColliders_[k].lo, previousColliders_[k].hi);
  }
}

void SoftBodySolver::UpdateBounds(float dt) {
  const float g = glm::length(settings_.gravity);
  workers_->For(uint32_t(bodies_.size()), BODY_GRAIN, [this, g, dt](uint32_t begin, uint32_t end) {
    for (uint32_t k = begin; k < end; ++k) {
      Body& b = bodies_[k];
      if (b.sleeping) continue;
      glm::vec3 c(0), v(0);
      for (uint32_t i = b.first; i < b.first + b.count; ++i) {
        c += pos_[i];
        v += vel_[i];
      }
      c /= float(b.count);
      v /= float(b.count);
      float maxD2 = 0, maxV2 = 0;
      glm::vec3 sq(0), cr(0);  // sum of r r^T: diagonal and (xy, yz, zx)
      glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
      for (uint32_t i = b.first; i < b.first + b.count; ++i) {
        const glm::vec3 d = pos_[i] - c;
        const glm::vec3 dv = vel_[i] - v;
        sq += d * d;
        cr += glm::vec3(d.x * d.y, d.y * d.z, d.z * d.x);
        maxD2 = std::max(maxD2, glm::dot(d, d));
        maxV2 = std::max(maxV2, glm::dot(dv, dv));
        lo = glm::min(lo, pos_[i]);
        hi = glm::max(hi, pos_[i]);
      }
      // Inertia of the particles about the centre, per unit particle mass (what the deformation damper needs).
      const glm::mat3 inertia(sq.y + sq.z, -cr.x, -cr.z, -cr.x, sq.x + sq.z, -cr.y, -cr.z, -cr.y, sq.x + sq.y);
      b.invInertia = std::fabs(glm::determinant(inertia)) > 1e-20f ? glm::inverse(inertia) : glm::mat3(0);
      b.centre = c;
      b.velocity = v;
      b.spread = std::sqrt(maxV2);
      b.boundRadius = std::sqrt(maxD2) + b.particleRadius;
      // Contacts can speed a particle up during the step, hence the safety factor on the speed bound.
      b.reach = PairReach(glm::length(v) + b.spread + g * dt, dt, b.particleRadius);
      b.lo = lo - glm::vec3(b.particleRadius + b.reach);
      b.hi = hi + glm::vec3(b.particleRadius + b.reach);
    }
  });
}

void SoftBodySolver::FindBodyPairs() {
  bodyPairs_.clear();
  if (!settings_.particleCollision) return;
  // Insertion sort keeps last step's order, which is nearly sorted already, and is deterministic.
  for (size_t i = 1; i < sweepOrder_.size(); ++i) {
    const uint32_t k = sweepOrder_[i];
    const float key = bodies_[k].lo.x;
    size_t j = i;
    while (j > 0 && bodies_[sweepOrder_[j - 1]].lo.x > key) {
      sweepOrder_[j] = sweepOrder_[j - 1];
      --j;
    }
    sweepOrder_[j] = k;
  }
  for (size_t i = 0; i < sweepOrder_.size(); ++i) {
    const Body& a = bodies_[sweepOrder_[i]];
    for (size_t j = i + 1; j < sweepOrder_.size(); ++j) {
      const Body& b = bodies_[sweepOrder_[j]];
      if (b.lo.x > a.hi.x) break;
      if (a.phase == b.phase) continue;
      if (!Overlap(a.lo, a.hi, b.lo, b.hi)) continue;
      if (bodyPairs_.size() >= size_t(settings_.maxBodyPairs)) {
        stats_.overflow |= OVERFLOW_BODY_PAIRS;
        return;
      }
      const uint32_t x = sweepOrder_[i], y = sweepOrder_[j];
      bodyPairs_.push_back({std::min(x, y), std::max(x, y)});
    }
  }
}

void SoftBodySolver::UpdateSleep() {
  const uint32_t n = uint32_t(bodies_.size());
  islandParent_.resize(n);
  islandTimer_.resize(n);
  for (uint32_t i = 0; i < n; ++i) islandParent_[i] = i;
  // Bodies whose bounds overlap sleep and wake together, so a sleeper is never solved against as if immovable.
  for (const BodyPair& p : bodyPairs_) {
    const uint32_t ra = FindRoot(islandParent_, p.a), rb = FindRoot(islandParent_, p.b);
    if (ra != rb) islandParent_[std::max(ra, rb)] = std::min(ra, rb);
  }
  for (uint32_t i = 0; i < n; ++i) islandTimer_[i] = std::numeric_limits<float>::max();
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t r = FindRoot(islandParent_, i);
    islandTimer_[r] = std::min(islandTimer_[r], bodies_[i].sleepTimer);
  }
  int awake = 0;
  for (uint32_t i = 0; i < n; ++i) {
    Body& b = bodies_[i];
    const bool sleep = settings_.allowSleeping && islandTimer_[FindRoot(islandParent_, i)] >= settings_.sleepTime;
    if (sleep && !b.sleeping) {
      for (uint32_t k = b.first; k < b.first + b.count; ++k) vel_[k] = glm::vec3(0);
    }
    b.sleeping = sleep;
    if (!sleep) ++awake;
  }
  stats_.awakeBodies = awake;
  stats_.sleepingBodies = int(n) - awake;
}

void SoftBodySolver::FindParticlePairs() {
  particlePairs_.clear();
  pairParams_.clear();
  for (const BodyPair& bp : bodyPairs_) {
    const Body& a = bodies_[bp.a];
    const Body& b = bodies_[bp.b];
    if (a.sleeping || b.sleeping) continue;  // islands make both sleep or neither
    // Gravity and the common motion cancel between two bodies: only their relative speed closes the gap.
    const float reach = PairReach(glm::length(a.velocity - b.velocity) + a.spread + b.spread, stepDt_,
                                  std::max(a.particleRadius, b.particleRadius));
    const glm::vec3 ab = b.centre - a.centre;
    const float limit = a.boundRadius + b.boundRadius + reach;
    if (glm::dot(ab, ab) > limit * limit) continue;
    // Only particles inside the other body's bounding sphere (grown by the contact distance) can touch it.
    const float ra = b.boundRadius + a.particleRadius + reach;
    const float rb = a.boundRadius + b.particleRadius + reach;
    nearA_.clear();
    nearB_.clear();
    for (uint32_t i = a.first; i < a.first + a.count; ++i) {
      const glm::vec3 d = pos_[i] - b.centre;
      if (glm::dot(d, d) < ra * ra) nearA_.push_back(i);
    }
    if (nearA_.empty()) continue;
    for (uint32_t j = b.first; j < b.first + b.count; ++j) {
      const glm::vec3 d = pos_[j] - a.centre;
      if (glm::dot(d, d) < rb * rb) nearB_.push_back(j);
    }
    if (nearB_.empty()) continue;
    const float touch = a.particleRadius + b.particleRadius + reach;
    const float touch2 = touch * touch;
    // b's candidates one axis per array, so the distance pass below runs several particles per instruction.
    const size_t nb = nearB_.size();
    float* __restrict bx = nearX_.data();
    float* __restrict by = nearY_.data();
    float* __restrict bz = nearZ_.data();
    float* __restrict d2 = nearD2_.data();
    for (size_t k = 0; k < nb; ++k) {
      const glm::vec3 q = pos_[nearB_[k]];
      bx[k] = q.x, by[k] = q.y, bz[k] = q.z;
    }
    const uint32_t begin = uint32_t(particlePairs_.size());
    for (uint32_t i : nearA_) {
      const glm::vec3 pi = pos_[i];
      for (size_t k = 0; k < nb; ++k) {
        const float dx = pi.x - bx[k], dy = pi.y - by[k], dz = pi.z - bz[k];
        d2[k] = dx * dx + dy * dy + dz * dz;
      }
      for (size_t k = 0; k < nb; ++k) {
        if (d2[k] >= touch2) continue;
        if (particlePairs_.size() >= size_t(settings_.maxParticlePairs)) {
          stats_.overflow |= OVERFLOW_PARTICLE_PAIRS;
          break;
        }
        particlePairs_.push_back({i, nearB_[k]});
      }
    }
    const uint32_t end = uint32_t(particlePairs_.size());
    if (end == begin) continue;
    const float wsum = a.invMass + b.invMass;
    pairParams_.push_back({a.invMass / wsum, b.invMass / wsum, a.particleRadius + b.particleRadius,
                           std::sqrt(a.friction * b.friction), bp.a, bp.b, begin, end, glm::vec3(0)});
    bodyContacts_.push_back({BodyId{a.slot + 1, slots_[a.slot].generation}, BodyId{b.slot + 1, slots_[b.slot].generation}});
  }
  stats_.particlePairs = int(particlePairs_.size());
  stats_.bodyPairs = int(bodyContacts_.size());
}

void SoftBodySolver::FindColliderCandidates() {
  colliderRefs_.clear();
  for (Body& b : bodies_) {
    b.colliderBegin = uint32_t(colliderRefs_.size());
    b.colliderCount = 0;
    if (b.sleeping) continue;
    const float report = settings_.contactReportDistance;
    const glm::vec3 lo = b.lo - glm::vec3(report), hi = b.hi + glm::vec3(report);
    for (size_t k = 0; k < colliders_.size(); ++k) {
      const PreparedCollider& c = colliders_[k];
      if (c.src.shape == ColliderShape::Plane) {
        const float d = glm::dot(b.centre - c.src.position, c.normal);
        if (d > b.boundRadius + b.reach + report) continue;
      } else if (!Overlap(lo, hi, c.lo, c.hi)) {
        continue;
      }
      if (colliderRefs_.size() == colliderRefs_.capacity()) {
        stats_.overflow |= OVERFLOW_COLLIDERS;
        break;
      }
      colliderRefs_.push_back(uint16_t(k));
      b.colliderCount++;
    }
  }
}

}  // namespace sm::softbody
