// The step of the soft-body solver.
//
// Design note
// -----------
// A ball is a shell of surface particles (no interior particles). What holds it together:
//  - shape matching: the best-fit rigid placement of the rest shape (centre + rotation from an iterated polar
//    decomposition, warm-started with the last rotation) is a goal each particle hangs on by a spring and a damper,
//    solved implicitly per substep (XPBD). `stiffness` is the spring's wobble frequency, so it means the same at
//    any step size; the damper works on velocity relative to the body's rigid motion, inside the position solve,
//    so it takes energy out of the squash itself and never brakes the body as a whole. Particles that touched a
//    collider count heavier in the fit: the world they lean on is immovable, and without this the whole weight of
//    a ball would pass through one or two particles per substep and a resting ball would sit visibly low;
//  - a volume constraint (XPBD, hard by default): a ball flattens under load but keeps its volume, so squash reads
//    as squash rather than deflation. Its gradient is gathered per particle around its one-ring (no scattered
//    writes); an optional stretch constraint on the surface edges makes a membrane for softer balloons;
//  - contacts: particle spheres against colliders and against particles of other bodies.
// One Step() runs collision detection once with a reach that covers the step's motion (bounds, body sweep, islands
// and sleeping, particle pair candidates, collider candidates), then substeps of at most `maxSubstep`. Small steps
// with a single constraint pass each converge better than many passes over one big step, and they keep the travel
// per substep well under the particle size. Collider contacts are planes taken from the particle's position at the
// start of the substep: the shape lies behind that plane, so a particle cannot cross a wall however thin or fast.
// Between two bodies, a particle pair whose order along the line between the body centres is reversed means one
// shell slipped through the other; it is set level along that line before the sphere test, so shells never
// interlock, even in head-on hits at 60 units/s.
// Velocities come from positions after each substep; restitution then sets the normal velocity of impacts, and spin
// damping (rolling resistance) takes the best-fit frame's spin down.
// Sleeping works on islands of bodies whose bounds overlap: an island sleeps when every one of its bodies has
// travelled less than `sleepSpeed * sleepTime` (root mean square over its particles) since its rest window began,
// `sleepTime` ago; a sleeper that an awake body comes near joins its island and wakes in the same step, so nothing is
// ever solved against a frozen neighbour.
// Threads: the per-body phases (bounds, integrate-and-match, surface, volume, velocities, the finish) touch only
// their own body and run split over the solver's worker threads; everything that couples bodies (pairs, colliders
// and their reports, islands) stays on the calling thread. A body's result never depends on which thread ran it.
// Determinism: fixed loop orders (dense body order, sweep order kept by insertion sort), no hashing of addresses;
// the same calls give the same bits, whatever the thread count.
#include <algorithm>
#include <cmath>

#include "platform/softbody/soft_body_internal.h"
#include "platform/softbody/soft_body_log.h"
#include "platform/softbody/soft_body_workers.h"

namespace sm::softbody {

void SoftBodySolver::Step(float dt, std::span<const Collider> colliders) {
  contacts_.clear();
  reportNext_.clear();
  reportCollider_.clear();
  bodyContacts_.clear();
  stats_ = {};
  if (!std::isfinite(dt) || dt < 0) {
    LogError("Step: dt %g is not a finite positive time; nothing simulated", double(dt));
    return;
  }
  if (dt == 0) return;

  stepDt_ = dt;
  PrepareColliders(colliders);
  UpdateBounds(dt);
  FindBodyPairs();
  UpdateSleep();
  FindParticlePairs();
  FindColliderCandidates();
  for (const Body& b : bodies_) {
    if (b.sleeping) continue;
    std::fill(reportHead_.begin() + b.first, reportHead_.begin() + b.first + b.count, -1);
  }

  // Quality depends on the substep length (contact stiffness, sag under load), not on the caller's step.
  const int needed = int(std::ceil(dt / settings_.maxSubstep - 1e-3f));
  const int substeps = std::clamp(needed, settings_.substeps, 64);
  stepH_ = dt / float(substeps);
  for (int s = 0; s < substeps; ++s) Substep(stepH_);
  FinishStep(dt);
  stats_.contacts = int(contacts_.size());
  if (const uint32_t fresh = stats_.overflow & ~overflowLogged_) {
    // Once per limit and solver: dropped candidates mean missed contacts, so the limit must be raised.
    overflowLogged_ |= fresh;
    LogError("Step: capacity reached (%s%s%s%s); contacts were dropped, raise the limit",
             fresh & OVERFLOW_PARTICLE_PAIRS ? "maxParticlePairs " : "", fresh & OVERFLOW_BODY_PAIRS ? "maxBodyPairs " : "",
             fresh & OVERFLOW_CONTACTS ? "maxContacts " : "", fresh & OVERFLOW_COLLIDERS ? "maxColliders" : "");
  }
}

void SoftBodySolver::Substep(float h) {
  colliderContacts_.clear();
  for (int it = 0; it < settings_.iterations; ++it) {
    const bool first = it == 0;
    // Each body's own constraints touch only its own particles: bodies are solved in parallel.
    workers_->For(uint32_t(bodies_.size()), BODY_GRAIN, [this, first, h](uint32_t begin, uint32_t end) {
      for (uint32_t k = begin; k < end; ++k) {
        Body& b = bodies_[k];
        if (b.sleeping) continue;
        if (first) {
          b.volumeLambda = 0;
          IntegrateAndMatch(b, h);
        } else {
          b.substepCentre = MeanPosition(b);
        }
        if (b.surfaceOmega2 != 0) SolveSurface(b, h);
        SolveVolume(b, h);
      }
    });
    SolveParticlePairs();
    SolveColliders(h, it == settings_.iterations - 1);
  }
  UpdateVelocities(h);
  ApplyRestitution();
}

void SoftBodySolver::UpdateVelocities(float h) {
  const float invH = 1.0f / h;
  const glm::vec3* __restrict p = pos_.data();
  const glm::vec3* __restrict q = prev_.data();
  glm::vec3* __restrict v = vel_.data();
  workers_->For(uint32_t(bodies_.size()), BODY_GRAIN, [&](uint32_t begin, uint32_t end) {
    for (uint32_t k = begin; k < end; ++k) {
      const Body& b = bodies_[k];
      if (b.sleeping) continue;
      const float spinLoss = 1.0f - std::exp(-b.angularDamping * h);
      if (spinLoss <= 0) {
        for (uint32_t i = b.first; i < b.first + b.count; ++i) v[i] = (p[i] - q[i]) * invH;
        continue;
      }
      // Spin damping: the spin of the best-fit frame over this substep, taken off every particle; it sums to zero
      // over the body, so the body's momentum is untouched.
      const glm::vec3 c = b.substepCentre;
      glm::quat dq = b.rotation * glm::conjugate(b.substepRotation);
      if (dq.w < 0) dq = -dq;
      const glm::vec3 omega = glm::vec3(dq.x, dq.y, dq.z) * (2.0f * invH);
      for (uint32_t i = b.first; i < b.first + b.count; ++i) {
        const glm::vec3 spin = glm::cross(omega, p[i] - c);
        v[i] = (p[i] - q[i]) * invH - spin * spinLoss;
      }
    }
  });
}

void SoftBodySolver::IntegrateAndMatch(Body& b, float h) {
  const glm::vec3 dv = settings_.gravity * h;
  const glm::vec3* __restrict rest = rest_.data();
  glm::vec3* __restrict p = pos_.data();
  glm::vec3* __restrict q = prev_.data();
  glm::vec3* __restrict v = vel_.data();
  // Integrate, then gather the shape fit. The rest offsets sum to zero, so the deformation matrix can be taken
  // about the step's starting centre (good precision) instead of the new centre.
  const glm::vec3 c0 = b.centre;
  uint8_t* __restrict grounded = grounded_.data();
  // Particles resting on a collider count heavier in the fit: the world they touch is immovable, so the fitted
  // frame leans on them. Without this a body's whole weight would have to pass through one or two contact
  // particles per substep, and a resting ball would sit visibly low. Only the extra weight is summed apart.
  const float extra = GROUNDED_WEIGHT - 1.0f;
  glm::vec3 extraD(0), extraR(0);
  float extraW = 0;
  glm::vec3 sumD(0), sumV(0), sumL(0);
  glm::mat3 a(0);
  for (uint32_t i = b.first; i < b.first + b.count; ++i) {
    q[i] = p[i];
    const glm::vec3 vi = v[i] + dv;
    const glm::vec3 x = p[i] + vi * h;
    v[i] = vi;
    p[i] = x;
    glm::vec3 d = x - c0;
    sumD += d;
    sumV += vi;
    sumL += glm::cross(d, vi);
    const glm::vec3 r = rest[i];
    if (grounded[i]) {
      grounded[i] = 0;
      extraW += extra;
      extraD += d * extra;
      extraR += r * extra;
      d *= GROUNDED_WEIGHT;
    }
    a[0] += d * r.x;
    a[1] += d * r.y;
    a[2] += d * r.z;
  }
  const float n = float(b.count);
  const float inv = 1.0f / n;
  const glm::vec3 c = c0 + sumD * inv;
  b.substepCentre = c;
  // Weighted centre and weighted rest centre (the rest offsets themselves sum to zero).
  const float totalW = n + extraW;
  const glm::vec3 cw = c0 + (sumD + extraD) / totalW;
  const glm::vec3 rw = extraR / totalW;
  a -= glm::outerProduct(cw - c0, extraR);
  b.substepRotation = b.rotation;
  b.rotation = ExtractRotation(a, b.rotation, 3);
  if (!b.shapeMatching) return;
  const glm::mat3 rot = glm::mat3_cast(b.rotation);
  const glm::vec3 base = cw - rot * rw;  // goal of particle i: base + rot * rest_i
  if (b.shapeCompliance == 0) {
    for (uint32_t i = b.first; i < b.first + b.count; ++i) p[i] = base + rot * rest[i];
    return;
  }
  // Each particle hangs on its goal by a spring (omega^2 per unit mass) and a damper (`damping` per unit mass)
  // acting on its velocity relative to the body's rigid motion; one implicit step of both:
  //   dx = (h^2 omega^2 (goal - x) - h^2 damping v_deform) / (1 + h^2 omega^2 + h damping).
  // Damping here, inside the position solve, takes energy out of the squash itself, which damping velocities
  // after the fact cannot: a squashed ball would spring back from its stored shape error anyway.
  const float ka = h * h / b.shapeCompliance;
  const float kb = h * b.damping;
  const float scale = 1.0f / (1.0f + ka + kb);
  // The rigid motion the damper leaves alone: the centre's velocity and the spin I^-1 L. The inertia must be the
  // body's own (a squashed ball is not a sphere): with any other the damper would exert a torque and could spin
  // the body up. It changes slowly, so it is taken once per step (UpdateBounds). L was summed about c0.
  const glm::vec3 vc = sumV * inv;
  const glm::vec3 l = sumL - n * glm::cross(c - c0, vc);
  const glm::vec3 omega = b.invInertia * l;
  for (uint32_t i = b.first; i < b.first + b.count; ++i) {
    const glm::vec3 goal = base + rot * rest[i];
    const glm::vec3 deform = v[i] - vc - glm::cross(omega, p[i] - c);
    p[i] += (ka * (goal - p[i]) - kb * h * deform) * scale;
  }
}

void SoftBodySolver::SolveVolume(Body& b, float h) {
  // Shape matching and the surface pass keep the mean, so the substep's centre still holds.
  const glm::vec3 c = b.substepCentre;
  glm::vec3* __restrict p = pos_.data() + b.first;
  glm::vec3* __restrict g = grad_.data() + b.first;
  glm::vec3* __restrict x = offset_.data() + b.first;
  const BallShape& shape = shapes_[b.shape];
  const uint32_t* __restrict start = shape.ringStart.data();
  const uint16_t* __restrict ring = shape.ring.data();
  // Every offset is read by about six rings: take them once.
  for (uint32_t i = 0; i < b.count; ++i) x[i] = p[i] - c;
  // Per point, 6 dV/dx is the sum of cross products around its one-ring: a gather with no scattered writes.
  // Volume is homogeneous of degree 3, so sum(x . dV/dx) = 3 V gives the volume from the same numbers.
  float v18 = 0;
  float sumG2 = 0;
  for (uint32_t i = 0; i < b.count; ++i) {
    const uint32_t s = start[i], e = start[i + 1];
    const glm::vec3 x0 = x[ring[s]];
    glm::vec3 prev = x0, acc(0);
    for (uint32_t k = s + 1; k < e; ++k) {
      const glm::vec3 xk = x[ring[k]];
      acc += glm::cross(prev, xk);
      prev = xk;
    }
    acc += glm::cross(prev, x0);
    g[i] = acc;
    v18 += glm::dot(x[i], acc);
    sumG2 += glm::dot(acc, acc);
  }
  const float w = b.invMass;
  const float denomGrad = w * sumG2 / 36.0f;
  const float alpha = b.volumeCompliance / (h * h);
  if (!(denomGrad + alpha > 1e-20f)) return;
  const float err = v18 / 18.0f - b.targetVolume;
  const float dl = (-err - alpha * b.volumeLambda) / (denomGrad + alpha);
  b.volumeLambda += dl;
  const float k = w * dl / 6.0f;
  for (uint32_t i = 0; i < b.count; ++i) p[i] += g[i] * k;
}

void SoftBodySolver::SolveSurface(const Body& b, float h) {
  // XPBD distance constraints between equal masses: the share moved per pass is w2 / (w2 + alpha / h^2) with
  // alpha = 2 / (m omega^2), which reduces to omega^2 h^2 / (1 + omega^2 h^2), independent of the mass.
  const float wh = b.surfaceOmega2 * h * h;
  const float f = b.surfaceOmega2 < 0 ? 1.0f : wh / (1.0f + wh);
  const float half = 0.5f * f;
  glm::vec3* __restrict p = pos_.data() + b.first;
  const float* __restrict rest = edgeRest_.data() + b.edgeFirst;
  const auto& edges = shapes_[b.shape].edges;
  const size_t n = edges.size();
  for (size_t k = 0; k < n; ++k) {
    const uint32_t i = edges[k][0], j = edges[k][1];
    const glm::vec3 d = p[i] - p[j];
    const float len2 = glm::dot(d, d);
    if (len2 < 1e-20f) continue;
    const float len = std::sqrt(len2);
    const glm::vec3 corr = d * (half * (len - rest[k]) / len);
    p[i] -= corr;
    p[j] += corr;
  }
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

void SoftBodySolver::ApplyRestitution() {
  const float threshold = 2.0f * glm::length(settings_.gravity) * stepH_;
  for (const ColliderContact& c : colliderContacts_) {
    if (c.vnBefore > -threshold) continue;  // resting contact: leave it to the positions
    glm::vec3& v = vel_[c.particle];
    const float vn = glm::dot(v - c.velocity, c.normal);
    v += c.normal * (-c.restitution * c.vnBefore - vn);
  }
}

glm::quat SoftBodySolver::FitRotation(const Body& b, glm::vec3 centre, int iterations) const {
  glm::mat3 a(0);
  for (uint32_t i = b.first; i < b.first + b.count; ++i) {
    const glm::vec3 d = pos_[i] - centre;
    const glm::vec3 r = rest_[i];
    a[0] += d * r.x;
    a[1] += d * r.y;
    a[2] += d * r.z;
  }
  return ExtractRotation(a, b.rotation, iterations);
}

float SoftBodySolver::ComputeVolume(const Body& b, glm::vec3 centre) const {
  const glm::vec3* p = pos_.data() + b.first;
  float v6 = 0;
  for (const Triangle& t : shapes_[b.shape].triangles) {
    v6 += glm::dot(p[t[0]] - centre, glm::cross(p[t[1]] - centre, p[t[2]] - centre));
  }
  return v6 / 6.0f;
}

void SoftBodySolver::FinishStep(float dt) {
  const float linearKeep = std::exp(-settings_.linearDamping * dt);
  workers_->For(uint32_t(bodies_.size()), BODY_GRAIN, [this, linearKeep, dt](uint32_t begin, uint32_t end) {
    for (uint32_t k = begin; k < end; ++k) {
      Body& b = bodies_[k];
      if (b.sleeping) continue;
      const glm::vec3 c = MeanPosition(b);
      b.diverged = !IsFinite(c);
      if (b.diverged) continue;
      for (uint32_t i = b.first; i < b.first + b.count; ++i) vel_[i] *= linearKeep;
      b.rotation = FitRotation(b, c, 2);
      b.volume = ComputeVolume(b, c);
      UpdateRest(b, dt);
    }
  });
  for (Body& b : bodies_) {
    if (b.sleeping || !b.diverged) continue;
    // Never expected; a body that blew up is put back whole where it last was rather than poisoning its
    // neighbours with NaN.
    LogError("Step: body in slot %u diverged; rebuilt at rest", b.slot);
    b.diverged = false;
    PlaceAtRest(b, b.centre, glm::quat(1, 0, 0, 0));
    for (uint32_t i = b.first; i < b.first + b.count; ++i) vel_[i] = glm::vec3(0);
  }
}

void SoftBodySolver::UpdateRest(Body& b, float dt) {
  // At rest means the particles' net travel over the rest window stays under sleepSpeed * sleepTime (root mean
  // square over the body): steady drifting, rolling and settling add up and restart the window, while a tremble
  // that only goes to and fro does not. A resting pile never stops trembling entirely (a particle between
  // neighbours is pushed back and forth by contacts that come and go between steps); judged on the speed of each
  // step it would stay awake for ever, though nothing visibly goes anywhere.
  glm::vec3* __restrict anchor = restAnchor_.data();
  const glm::vec3* __restrict p = pos_.data();
  const float bound = settings_.sleepSpeed * std::max(settings_.sleepTime, dt);
  float sum2 = 0;
  if (b.anchored) {
    for (uint32_t i = b.first; i < b.first + b.count; ++i) {
      const glm::vec3 d = p[i] - anchor[i];
      sum2 += glm::dot(d, d);
    }
    if (sum2 <= bound * bound * float(b.count)) {
      b.sleepTimer += dt;
      return;
    }
  }
  std::copy(p + b.first, p + b.first + b.count, anchor + b.first);
  b.anchored = true;
  b.sleepTimer = 0;
}

void SoftBodySolver::RecordContact(const Body& b, uint32_t particle, uint32_t collider, float distance,
                                   glm::vec3 normal, glm::vec3 point) {
  for (int32_t r = reportHead_[particle]; r >= 0; r = reportNext_[size_t(r)]) {
    if (reportCollider_[size_t(r)] != collider) continue;
    ContactReport& e = contacts_[size_t(r)];
    if (distance < e.distance) {
      e.distance = distance;
      e.normal = normal;
      e.point = point;
    }
    return;
  }
  if (contacts_.size() >= size_t(settings_.maxContacts)) {
    stats_.overflow |= OVERFLOW_CONTACTS;
    return;
  }
  ContactReport e;
  e.body = BodyId{b.slot + 1, slots_[b.slot].generation};
  e.particle = particle - b.first;
  e.colliderId = colliders_[collider].src.id;
  e.distance = distance;
  e.normal = normal;
  e.point = point;
  reportNext_.push_back(reportHead_[particle]);
  reportCollider_.push_back(collider);
  reportHead_[particle] = int32_t(contacts_.size());
  contacts_.push_back(e);
}

}  // namespace sm::softbody
