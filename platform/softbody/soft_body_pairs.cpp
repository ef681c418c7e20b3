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
#include "platform/softbody/soft_body_simd.h"
#include "platform/softbody/soft_body_workers.h"

namespace sm::softbody {

namespace {

// Body pairs a thread is given at the least: gathering one takes about a microsecond.
constexpr uint32_t PAIR_GRAIN = 4;
// Chunks per thread: body pairs cost from nothing (bounding spheres apart) to a hundred microseconds (deep in each
// other), so a few chunks per thread would leave most threads idle behind the one with the dearest.
constexpr uint32_t PAIR_CHUNKS_PER_THREAD = 8;
constexpr uint32_t NO_SPAN = 0xFFFFFFFFu;  // pairSpan_ begin of a body pair too big for the scratch

// The particles of [first, first + count) whose centres lie within sqrt(r2) of `c`, in index order, into `out`;
// returns how many. Four at a time, with the same sums as one by one, so the list does not depend on the width.
inline uint32_t NearParticles(const glm::vec3* __restrict pos, uint32_t first, uint32_t count, glm::vec3 c, float r2,
                              uint32_t* __restrict out) {
  const uint32_t end = first + count;
  const simd::V3x4 centre = simd::Splat(c);
  const simd::F4 limit = simd::Splat(r2);
  uint32_t n = 0, i = first;
  for (; i + 4 <= end; i += 4) {
    const simd::V3x4 d = simd::Load4(pos + i) - centre;
    const simd::I4 in = simd::Dot(d, d) < limit;  // -1 where inside
    // Kept without a branch: which particles are near is hard to predict.
    out[n] = i, n -= uint32_t(in[0]);
    out[n] = i + 1, n -= uint32_t(in[1]);
    out[n] = i + 2, n -= uint32_t(in[2]);
    out[n] = i + 3, n -= uint32_t(in[3]);
  }
  for (; i < end; ++i) {
    const glm::vec3 d = pos[i] - c;
    out[n] = i;
    n += glm::dot(d, d) < r2;
  }
  return n;
}

// One particle pair of a body pair whose centre line is `axis` (from b to a): levelled when one shell has slipped
// through the other, then parted and held by friction. ka and kb are each side's share of a correction, rs the
// contact distance, mu the friction coefficient. Returns whether the pair touched.
inline bool SolveParticlePair(glm::vec3* __restrict p, const glm::vec3* __restrict q, uint32_t i, uint32_t j,
                              glm::vec3 axis, float ka, float kb, float rs, float mu) {
  const float rs2 = rs * rs;
  glm::vec3 pi = p[i], pj = p[j];
  glm::vec3 d = pi - pj;
  const float axial = glm::dot(d, axis);
  if (axial < 0 && (glm::dot(d, d) < rs2 || axial < -rs)) {
    // The particle of a lies beyond the particle of b as seen along the line between the two bodies: one
    // shell has slipped through the other. Bring the pair back level along that line, so shells can never
    // interlock, then separate it like any other pair. Only a pair that touches, or one a whole contact
    // distance past level, has slipped through: a reversed pair at the rim of a contact that does not touch
    // is two curved surfaces side by side, and levelling it would switch a force on and off as the candidate
    // set changes, a tremble a resting pile never loses.
    pi -= axis * (axial * ka);
    pj += axis * (axial * kb);
    d = pi - pj;
    p[i] = pi;
    p[j] = pj;
  }
  const float d2 = glm::dot(d, d);
  if (d2 >= rs2 || d2 < 1e-12f) return false;
  // The push apart and Coulomb friction on the relative tangential travel of this substep, as one correction.
  // The push is along the pair's line, so it leaves the tangential travel as it was: the friction is taken from
  // the travel before the push, and its chain does not wait for the push's square root.
  const glm::vec3 rel = (pi - q[i]) - (pj - q[j]);
  const glm::vec3 tang = rel - d * (glm::dot(rel, d) / d2);
  const float lt2 = glm::dot(tang, tang);
  const float dist = std::sqrt(d2);
  const float pen = rs - dist;
  // Sticking takes the whole tangential travel back, sliding as much as the grip allows (Coulomb's bound).
  const float s = std::min(mu * pen / std::sqrt(std::max(lt2, 1e-30f)), 1.0f);
  const glm::vec3 corr = d * (pen / dist) - tang * s;
  p[i] = pi + corr * ka;
  p[j] = pj - corr * kb;
  return true;
}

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
  uint32_t* __restrict nearA = s.nearA.data();
  uint32_t* __restrict nearB = s.nearB.data();
  const uint32_t na = NearParticles(pos, a.first, a.count, b.centre, ra * ra, nearA);
  if (na == 0) return 0;
  const uint32_t nb = NearParticles(pos, b.first, b.count, a.centre, rb * rb, nearB);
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
  const float ka = pr.ka, kb = pr.kb, rs = pr.radiusSum, mu = pr.friction;
  bool touched = false;
  for (uint32_t k = pr.begin; k < pr.end; ++k) {
    touched |= SolveParticlePair(p, q, pairs[k].i, pairs[k].j, axis, ka, kb, rs, mu);
  }
  if (!touched) return;
  // The squashed patch between two balls is lossy: while they touch, their speed towards or away from each other
  // decays at a rate set by their deformation damping, shared by their masses so the momentum between them is
  // kept. The particle pairs alone part the shells and hold them by friction, but what they exchange reaches each
  // body through the dent it makes, a spring the shape damper hardly touches: balls bounced off each other keeping
  // two thirds or more of their closing speed, and a stack of balls bounced on those dents at under 2 Hz for a
  // second or more, out of step with the stack beside it, whose balls it rubbed and spun; the pile stayed awake
  // until that died. Resting contacts (no closing speed) are left as they are. The closing speed is the substep's,
  // so each of its passes takes its share.
  Body& a = bodies_[pr.a];
  Body& b = bodies_[pr.b];
  const float rate = CONTACT_DAMPING_SHARE * 0.5f * (a.damping + b.damping);
  const float loss = std::min(1.0f, rate * stepH_) / float(settings_.iterations);
  const float closing = glm::dot(axis, a.substepVelocity - b.substepVelocity);
  const glm::vec3 slow = axis * (-closing * stepH_ * loss);
  const float wa = 1.0f / a.mass, wb = 1.0f / b.mass;
  a.carried += slow * (wa / (wa + wb));
  b.carried -= slow * (wb / (wa + wb));
}

}  // namespace sm::softbody
