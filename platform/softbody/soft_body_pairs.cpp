// Contacts between particles of different bodies: candidates gathered once per step, solved every substep pass.
//
// Body pairs are independent while candidates are gathered, so they are spread over the threads. Each thread
// gathers a body pair into its own scratch, then claims room for it at the end of the shared store; where that
// room lies depends on the threads' timing, but each body pair's run of candidates, and everything built from
// them, does not. Only a store that fills up (or a body pair too big for the scratch) makes the outcome depend on
// the order of claims: then the whole search is done again on one thread in body pair order, so the same
// candidates are dropped whatever the thread count.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/softbody/soft_body_internal.h"
#include "platform/softbody/soft_body_workers.h"

namespace sm::softbody {

namespace {

// Body pairs a thread is given at the least: gathering one takes about a microsecond.
constexpr uint32_t PAIR_GRAIN = 4;
// Chunks per thread: body pairs cost from nothing (bounding spheres apart) to a hundred microseconds (deep in each
// other), so a few chunks per thread would leave most threads idle behind the one with the dearest.
constexpr uint32_t PAIR_CHUNKS_PER_THREAD = 8;
constexpr uint32_t NO_SPAN = 0xFFFFFFFFu;  // pairSpan_ begin of a body pair too big for the scratch

}  // namespace

uint32_t SoftBodySolver::GatherParticlePairs(const BodyPair& bp, PairScratch& s, ParticlePair* out, uint32_t cap,
                                             bool& full) const {
  full = false;
  const Body& a = bodies_[bp.a];
  const Body& b = bodies_[bp.b];
  if (a.sleeping || b.sleeping) return 0;  // islands make both sleep or neither
  // Gravity and the common motion cancel between two bodies: only their relative speed closes the gap.
  const float reach = PairReach(glm::length(a.velocity - b.velocity) + a.spread + b.spread, stepDt_,
                                std::max(a.particleRadius, b.particleRadius));
  const glm::vec3 ab = b.centre - a.centre;
  const float limit = a.boundRadius + b.boundRadius + reach;
  if (glm::dot(ab, ab) > limit * limit) return 0;
  // Only particles inside the other body's bounding sphere (grown by the contact distance) can touch it.
  const float ra = b.boundRadius + a.particleRadius + reach;
  const float rb = a.boundRadius + b.particleRadius + reach;
  const glm::vec3* __restrict pos = pos_.data();
  uint32_t na = 0, nb = 0;
  uint32_t* __restrict nearA = s.nearA.data();
  uint32_t* __restrict nearB = s.nearB.data();
  for (uint32_t i = a.first; i < a.first + a.count; ++i) {
    const glm::vec3 d = pos[i] - b.centre;
    nearA[na] = i;
    na += glm::dot(d, d) < ra * ra;
  }
  if (na == 0) return 0;
  for (uint32_t j = b.first; j < b.first + b.count; ++j) {
    const glm::vec3 d = pos[j] - a.centre;
    nearB[nb] = j;
    nb += glm::dot(d, d) < rb * rb;
  }
  if (nb == 0) return 0;
  const float touch = a.particleRadius + b.particleRadius + reach;
  const float touch2 = touch * touch;
  // b's candidates one axis per array, so the distance pass below runs several particles per instruction.
  float* __restrict bx = s.x.data();
  float* __restrict by = s.y.data();
  float* __restrict bz = s.z.data();
  float* __restrict d2 = s.d2.data();
  for (uint32_t k = 0; k < nb; ++k) {
    const glm::vec3 q = pos[nearB[k]];
    bx[k] = q.x, by[k] = q.y, bz[k] = q.z;
  }
  uint32_t n = 0;
  for (uint32_t ka = 0; ka < na; ++ka) {
    const uint32_t i = nearA[ka];
    const glm::vec3 pi = pos[i];
    for (uint32_t k = 0; k < nb; ++k) {
      const float dx = pi.x - bx[k], dy = pi.y - by[k], dz = pi.z - bz[k];
      d2[k] = dx * dx + dy * dy + dz * dz;
    }
    if (cap - n >= nb) {
      // Room for the whole row: keep the hits without a branch per candidate (they are hard to predict).
      for (uint32_t k = 0; k < nb; ++k) {
        out[n] = {i, nearB[k]};
        n += d2[k] < touch2;
      }
      continue;
    }
    for (uint32_t k = 0; k < nb; ++k) {
      if (d2[k] >= touch2) continue;
      if (n == cap) {
        full = true;
        return n;
      }
      out[n++] = {i, nearB[k]};
    }
  }
  return n;
}

void SoftBodySolver::FindParticlePairs() {
  const auto count = uint32_t(bodyPairs_.size());
  const auto capacity = uint32_t(settings_.maxParticlePairs);
  pairCursor_.store(0, std::memory_order_relaxed);
  std::atomic<bool> redo{false};
  workers_->ForThreads(count, PAIR_GRAIN, [&](uint32_t begin, uint32_t end, uint32_t thread) {
    PairScratch& s = pairScratch_[thread];
    ParticlePair* const out = s.out.data();
    const auto room = uint32_t(s.out.size());
    // The body pairs of the chunk gather one after the other into the scratch, and claim room in the store
    // together: one claim on the shared cursor per scratchful, not per body pair (that line would otherwise
    // move between the cores hundreds of times a step).
    uint32_t used = 0, from = begin;
    auto flush = [&](uint32_t upTo) {
      if (used != 0) {
        const uint32_t at = pairCursor_.fetch_add(used, std::memory_order_relaxed);
        const bool fits = uint64_t(at) + used <= capacity;
        if (fits) std::memcpy(particlePairs_.data() + at, out, used * sizeof(ParticlePair));
        for (uint32_t k = from; k < upTo; ++k) {
          if (pairSpan_[2 * k] == NO_SPAN || pairSpan_[2 * k + 1] == pairSpan_[2 * k]) continue;
          pairSpan_[2 * k] = fits ? pairSpan_[2 * k] + at : 0;
          pairSpan_[2 * k + 1] = fits ? pairSpan_[2 * k + 1] + at : 0;
        }
        if (!fits) redo.store(true, std::memory_order_relaxed);
      }
      used = 0;
      from = upTo;
    };
    for (uint32_t k = begin; k < end; ++k) {
      bool full = false;
      uint32_t n = GatherParticlePairs(bodyPairs_[k], s, out + used, room - used, full);
      if (full && used != 0) {
        // Too many for what is left of the scratch: hand in what it holds and gather this one again.
        flush(k);
        n = GatherParticlePairs(bodyPairs_[k], s, out, room, full);
      }
      if (full) {
        redo.store(true, std::memory_order_relaxed);
        pairSpan_[2 * k] = NO_SPAN;
        pairSpan_[2 * k + 1] = 0;
        continue;
      }
      pairSpan_[2 * k] = used;  // within the scratch until flushed
      pairSpan_[2 * k + 1] = used + n;
      used += n;
    }
    flush(end);
  }, PAIR_CHUNKS_PER_THREAD);
  if (redo.load(std::memory_order_relaxed)) {
    // Full, or a body pair beyond the scratch: the first candidates in body pair order are kept, as on one thread.
    uint32_t at = 0;
    for (uint32_t k = 0; k < count; ++k) {
      bool full = false;
      const uint32_t n = GatherParticlePairs(bodyPairs_[k], pairScratch_[0], particlePairs_.data() + at,
                                             capacity - at, full);
      if (full) stats_.overflow |= OVERFLOW_PARTICLE_PAIRS;
      pairSpan_[2 * k] = at;
      pairSpan_[2 * k + 1] = at + n;
      at += n;
    }
  }

  pairFound_.clear();
  bodyContacts_.clear();
  uint32_t total = 0;
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t begin = pairSpan_[2 * k], end = pairSpan_[2 * k + 1];
    if (end <= begin) continue;
    total += end - begin;
    const BodyPair& bp = bodyPairs_[k];
    const Body& a = bodies_[bp.a];
    const Body& b = bodies_[bp.b];
    const float wsum = a.invMass + b.invMass;
    pairFound_.push_back({a.invMass / wsum, b.invMass / wsum, a.particleRadius + b.particleRadius,
                          std::sqrt(a.friction * b.friction), bp.a, bp.b, begin, end, 0, 0});
    bodyContacts_.push_back({BodyId{a.slot + 1, slots_[a.slot].generation}, BodyId{b.slot + 1, slots_[b.slot].generation}});
  }
  stats_.particlePairs = int(total);
  stats_.bodyPairs = int(bodyContacts_.size());
}

void SoftBodySolver::SolveBodyPair(const PairParams& pr) {
  // The line between the centres of this substep: the body tasks before this one have set both.
  const glm::vec3 dc = bodies_[pr.a].substepCentre - bodies_[pr.b].substepCentre;
  const float len = glm::length(dc);
  const glm::vec3 axis = len > 1e-9f ? dc / len : glm::vec3(0);
  glm::vec3* __restrict p = pos_.data();
  const glm::vec3* __restrict q = prev_.data();
  const ParticlePair* __restrict pairs = particlePairs_.data();
  const float ka = pr.ka, kb = pr.kb, rs = pr.radiusSum, rs2 = rs * rs, mu = pr.friction;
  for (uint32_t k = pr.begin; k < pr.end; ++k) {
    const uint32_t i = pairs[k].i, j = pairs[k].j;
    glm::vec3 d = p[i] - p[j];
    const float axial = glm::dot(d, axis);
    if (axial < 0 && (glm::dot(d, d) < rs2 || axial < -rs)) {
      // The particle of a lies beyond the particle of b as seen along the line between the two bodies: one
      // shell has slipped through the other. Bring the pair back level along that line, so shells can never
      // interlock, then separate it like any other pair. Only a pair that touches, or one a whole contact
      // distance past level, has slipped through: a reversed pair at the rim of a contact that does not touch
      // is two curved surfaces side by side, and levelling it would switch a force on and off as the candidate
      // set changes, a tremble a resting pile never loses.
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

}  // namespace sm::softbody
