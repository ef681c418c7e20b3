// Contacts between particles of different bodies: candidates gathered once per step, solved every substep pass.
#include <algorithm>
#include <cmath>

#include "platform/softbody/soft_body_internal.h"

namespace sm::softbody {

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

void SoftBodySolver::SolveParticlePairs() {
  for (PairParams& pr : pairParams_) {
    const glm::vec3 d = bodies_[pr.a].substepCentre - bodies_[pr.b].substepCentre;
    const float len = glm::length(d);
    pr.axis = len > 1e-9f ? d / len : glm::vec3(0);
  }
  glm::vec3* __restrict p = pos_.data();
  const glm::vec3* __restrict q = prev_.data();
  const ParticlePair* __restrict pairs = particlePairs_.data();
  for (const PairParams& pr : pairParams_) {
    const glm::vec3 axis = pr.axis;
    const float ka = pr.ka, kb = pr.kb, rs = pr.radiusSum, rs2 = rs * rs, mu = pr.friction;
    for (uint32_t k = pr.begin; k < pr.end; ++k) {
      const uint32_t i = pairs[k].i, j = pairs[k].j;
      glm::vec3 d = p[i] - p[j];
      const float axial = glm::dot(d, axis);
      if (axial < 0) {
        // The particle of a lies beyond the particle of b as seen along the line between the two bodies: one
        // shell has slipped through the other. Bring the pair back level along that line, so shells can never
        // interlock, then separate it like any other pair.
        p[i] -= axis * (axial * ka);
        p[j] += axis * (axial * kb);
        d = p[i] - p[j];
      }
      const float d2 = glm::dot(d, d);
      if (d2 >= rs2 || d2 < 1e-12f) continue;
      const float dist = std::sqrt(d2);
      const glm::vec3 n = d / dist;
      const float pen = rs - dist;
      p[i] += n * (pen * ka);
      p[j] -= n * (pen * kb);
      // Coulomb friction on the relative tangential travel of this substep.
      const glm::vec3 rel = (p[i] - q[i]) - (p[j] - q[j]);
      const glm::vec3 tang = rel - n * glm::dot(rel, n);
      const float lt2 = glm::dot(tang, tang);
      if (lt2 < 1e-14f) continue;
      const float lt = std::sqrt(lt2);
      const float s = std::min(mu * pen / lt, 1.0f);
      p[i] -= tang * (s * ka);
      p[j] += tang * (s * kb);
    }
  }
}

}  // namespace sm::softbody
