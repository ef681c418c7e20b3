// The constraints of one body, each touching only its own particles: integration with the shape fit, the
// surface and the volume, velocities from positions, and the per-body figures of the step (bounds, rotation, volume).
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/softbody/soft_body_internal.h"
#include "platform/softbody/soft_body_workers.h"

namespace sm::softbody {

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

}  // namespace sm::softbody
