// Once-per-step collision detection: collider preparation, the body sweep and per-body collider candidates (the
// bounds they work on: soft_body_body_solve.cpp; particle pairs: soft_body_pairs.cpp). Everything found here is
// reused by every substep, so candidates are gathered with a reach that covers the motion of a whole step.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "platform/softbody/soft_body_internal.h"
#include "platform/softbody/soft_body_log.h"
#include "platform/softbody/soft_body_workers.h"

namespace sm::softbody {

namespace {

constexpr float HUGE_EXTENT = 1e30f;
// Sweep rows a thread is given at the least, and runs of rows a thread: a row takes a fraction of a microsecond,
// and rows near the crowded middle of a pile take several times the rest.
constexpr uint32_t SWEEP_GRAIN = 16;
constexpr uint32_t SWEEP_CHUNKS_PER_THREAD = 2;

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
  // The sweep reads the boxes in sorted order, many times each: packed once, one array per bound, so the tests run
  // without a branch each (about one in five overlaps, too many to predict).
  const auto n = uint32_t(sweepOrder_.size());
  float* __restrict lx = sweepBounds_.data();
  float* __restrict hx = lx + n;
  float* __restrict ly = hx + n;
  float* __restrict hy = ly + n;
  float* __restrict lz = hy + n;
  float* __restrict hz = lz + n;
  int32_t* __restrict phase = sweepPhase_.data();
  for (uint32_t i = 0; i < n; ++i) {
    const Body& b = bodies_[sweepOrder_[i]];
    lx[i] = b.lo.x, hx[i] = b.hi.x, ly[i] = b.lo.y, hy[i] = b.hi.y, lz[i] = b.lo.z, hz[i] = b.hi.z;
    phase[i] = b.phase;
  }
  const auto cap = uint32_t(settings_.maxBodyPairs);
  // Pairs of rows [begin, end) into `out`, up to `room`; false when there were more.
  auto sweep = [&](uint32_t begin, uint32_t end, uint32_t* __restrict found, BodyPair* __restrict out, uint32_t room,
                   uint32_t& count) {
    for (uint32_t i = begin; i < end; ++i) {
      uint32_t last = i + 1;
      while (last < n && lx[last] <= hx[i]) ++last;
      uint32_t hits = 0;
      for (uint32_t j = i + 1; j < last; ++j) {
        found[hits] = j;
        hits += (ly[i] <= hy[j]) & (hy[i] >= ly[j]) & (lz[i] <= hz[j]) & (hz[i] >= lz[j]) & (phase[i] != phase[j]);
      }
      for (uint32_t k = 0; k < hits; ++k) {
        if (count == room) return false;
        const uint32_t x = sweepOrder_[i], y = sweepOrder_[found[k]];
        out[count++] = {std::min(x, y), std::max(x, y)};
      }
    }
    return true;
  };
  // Rows are independent: the threads sweep runs of them into scratch of their own, listed in row order
  // afterwards, so the pairs come out as one thread finds them.
  std::atomic<bool> redo{false};
  workers_->ForThreads(n, SWEEP_GRAIN, [&](uint32_t begin, uint32_t end, uint32_t thread) {
    SweepScratch& s = sweepScratch_[thread];
    const uint32_t from = s.used;
    if (!sweep(begin, end, s.found.data(), s.out.data(), uint32_t(s.out.size()), s.used)) {
      redo.store(true, std::memory_order_relaxed);
    }
    sweepRuns_[begin] = {thread, from, s.used - from, end};
  }, SWEEP_CHUNKS_PER_THREAD);
  for (SweepScratch& s : sweepScratch_) s.used = 0;
  if (!redo.load(std::memory_order_relaxed)) {
    for (uint32_t i = 0; i < n;) {
      const SweepRun& r = sweepRuns_[i];
      const BodyPair* run = sweepScratch_[r.thread].out.data() + r.offset;
      const uint32_t take = std::min(r.count, cap - uint32_t(bodyPairs_.size()));
      bodyPairs_.insert(bodyPairs_.end(), run, run + take);
      if (take < r.count) {
        stats_.overflow |= OVERFLOW_BODY_PAIRS;
        return;
      }
      i = r.end;
    }
    return;
  }
  // A thread's scratch filled up, so the limit is reached, and which pairs a thread dropped depends on the order
  // it took its runs in: the first ones in row order are kept, on one thread, as always.
  bodyPairs_.resize(cap);
  uint32_t count = 0;
  if (!sweep(0, n, sweepScratch_[0].found.data(), bodyPairs_.data(), cap, count)) stats_.overflow |= OVERFLOW_BODY_PAIRS;
  bodyPairs_.resize(count);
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
