// The constraints of one body, each touching only its own particles: integration with the shape fit, the
// surface and the volume, velocities from positions, and the per-body figures of the step (bounds, rotation, volume).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/softbody/soft_body_internal.h"
#include "platform/softbody/soft_body_simd.h"
#include "platform/softbody/soft_body_workers.h"

namespace sm::softbody {

void SoftBodySolver::UpdateBounds(float dt) {
  const float g = glm::length(settings_.gravity);
  // The speed bound follows a rise at once and a fall slowly. Taken afresh each step it made the pair
  // candidates of a resting pile flicker: a step with the smaller set missed contacts, the pop raised the
  // bound, the larger set calmed the pile, and the bound fell again; balls trembled by a third of a particle
  // radius every other step.
  const float keep = std::exp(-dt / SPREAD_MEMORY);
  workers_->For(uint32_t(bodies_.size()), BODY_GRAIN, [this, g, dt, keep](uint32_t begin, uint32_t end) {
    using namespace simd;
    const glm::vec3* __restrict p = pos_.data();
    const glm::vec3* __restrict vel = vel_.data();
    for (uint32_t k = begin; k < end; ++k) {
      Body& b = bodies_[k];
      if (b.sleeping) continue;
      const uint32_t last = b.first + b.count, last4 = b.first + (b.count & ~3u);
      Flat4 c4{}, v4{};
      uint32_t i = b.first;
      for (; i < last4; i += 4) {
        c4 = c4 + LoadFlat(p + i);
        v4 = v4 + LoadFlat(vel + i);
      }
      glm::vec3 c = SumFlat(c4), v = SumFlat(v4);
      for (; i < last; ++i) {
        c += p[i];
        v += vel[i];
      }
      c /= float(b.count);
      v /= float(b.count);
      // Sum of r r^T: diagonal and (xy, yz, zx).
      const V3x4 cc = Splat(c), vv = Splat(v);
      V3x4 sq4{}, cr4{};
      F4 maxD2x4 = Splat(0.0f), maxV2x4 = Splat(0.0f);
      constexpr float BIG = std::numeric_limits<float>::max();
      V3x4 lo4 = Splat(glm::vec3(BIG)), hi4 = Splat(glm::vec3(-BIG));
      for (i = b.first; i < last4; i += 4) {
        const V3x4 x = Load4(p + i);
        const V3x4 d = x - cc;
        const V3x4 dv = Load4(vel + i) - vv;
        sq4 += V3x4{d.x * d.x, d.y * d.y, d.z * d.z};
        cr4 += V3x4{d.x * d.y, d.y * d.z, d.z * d.x};
        maxD2x4 = Max(maxD2x4, Dot(d, d));
        maxV2x4 = Max(maxV2x4, Dot(dv, dv));
        lo4 = {Min(lo4.x, x.x), Min(lo4.y, x.y), Min(lo4.z, x.z)};
        hi4 = {Max(hi4.x, x.x), Max(hi4.y, x.y), Max(hi4.z, x.z)};
      }
      glm::vec3 sq = Sum(sq4), cr = Sum(cr4);
      float maxD2 = MaxLane(maxD2x4), maxV2 = MaxLane(maxV2x4);
      glm::vec3 lo(MinLane(lo4.x), MinLane(lo4.y), MinLane(lo4.z));
      glm::vec3 hi(MaxLane(hi4.x), MaxLane(hi4.y), MaxLane(hi4.z));
      for (; i < last; ++i) {
        const glm::vec3 d = p[i] - c;
        const glm::vec3 dv = vel[i] - v;
        sq += d * d;
        cr += glm::vec3(d.x * d.y, d.y * d.z, d.z * d.x);
        maxD2 = std::max(maxD2, glm::dot(d, d));
        maxV2 = std::max(maxV2, glm::dot(dv, dv));
        lo = glm::min(lo, p[i]);
        hi = glm::max(hi, p[i]);
      }
      // Inertia of the particles about the centre, per unit particle mass (what the deformation damper needs).
      const glm::mat3 inertia(sq.y + sq.z, -cr.x, -cr.z, -cr.x, sq.x + sq.z, -cr.y, -cr.z, -cr.y, sq.x + sq.y);
      b.invInertia = std::fabs(glm::determinant(inertia)) > 1e-20f ? glm::inverse(inertia) : glm::mat3(0);
      b.centre = c;
      b.velocity = v;
      b.spread = std::max(std::sqrt(maxV2), b.spread * keep);
      b.boundRadius = std::sqrt(maxD2) + b.particleRadius;
      // Contacts can speed a particle up during the step, hence the safety factor on the speed bound.
      b.reach = PairReach(glm::length(v) + b.spread + g * dt, dt, b.particleRadius);
      b.lo = lo - glm::vec3(b.particleRadius + b.reach);
      b.hi = hi + glm::vec3(b.particleRadius + b.reach);
    }
  });
}

void SoftBodySolver::FillRestLanes(const Body& b) {
  const glm::vec3* r = rest_.data() + b.first;
  float* out = restLanes_[b.first].data();
  const uint32_t n4 = b.count & ~3u;
  for (uint32_t j = 0; j < b.count; ++j) {
    for (int k = 0; k < 3; ++k) {
      // Whole groups as lanes, the tail particle by particle.
      out[j < n4 ? 3 * (j & ~3u) + 4 * k + (j & 3u) : 3 * j + k] = r[j][k];
    }
  }
}

void SoftBodySolver::IntegrateAndMatch(Body& b, float h) {
  using namespace simd;
  const glm::vec3 dv = settings_.gravity * h;
  glm::vec3* __restrict p = pos_.data() + b.first;
  glm::vec3* __restrict q = prev_.data() + b.first;
  glm::vec3* __restrict v = vel_.data() + b.first;
  uint8_t* __restrict grounded = grounded_.data() + b.first;
  float* __restrict lanes = lanes_[b.first].data();  // offset d at 6j, velocity at 6j + 12 (tail: 6j, 6j + 3)
  const float* __restrict rest = restLanes_[b.first].data();
  const uint32_t n4 = b.count & ~3u;
  // Integrate, then gather the shape fit. The rest offsets sum to zero, so the deformation matrix can be taken
  // about the step's starting centre (good precision) instead of the new centre; the whole substep works in
  // offsets from it.
  const glm::vec3 c0 = b.centre;
  const bool storePositions = !b.shapeMatching;  // otherwise the fit's pass writes them
  const Flat4 dvF = SplatFlat(dv), c0F = SplatFlat(c0);
  const V3x4 c04 = Splat(c0);
  const F4 h4 = Splat(h);
  V3x4 sD{}, sV{}, sL{};
  uint32_t j = 0;
  for (; j < n4; j += 4) {
    // Element by element as the points lie in memory; into lanes only for what crosses coordinates.
    const Flat4 x = LoadFlat(p + j);
    StoreFlat(q + j, x);
    const Flat4 vf = LoadFlat(v + j) + dvF;
    StoreFlat(v + j, vf);
    const Flat4 df = (x - c0F) + vf * h4;
    if (storePositions) StoreFlat(p + j, c0F + df);
    const V3x4 d = Lanes(df), vi = Lanes(vf);
    StoreLanes(lanes + 6 * j, d);
    StoreLanes(lanes + 6 * j + 12, vi);
    sD += d;
    sV += vi;
    sL += Cross(d, vi);
  }
  glm::vec3 sumD = Sum(sD), sumV = Sum(sV), sumL = Sum(sL);
  for (; j < b.count; ++j) {
    q[j] = p[j];
    const glm::vec3 vi = v[j] + dv;
    v[j] = vi;
    const glm::vec3 d = (p[j] - c0) + vi * h;
    if (storePositions) p[j] = c0 + d;
    std::memcpy(lanes + 6 * j, &d, sizeof d);
    std::memcpy(lanes + 6 * j + 3, &vi, sizeof vi);
    sumD += d;
    sumV += vi;
    sumL += glm::cross(d, vi);
  }
  // Particles resting on a collider count heavier in the fit: the world they touch is immovable, so the fitted
  // frame leans on them. Without this a body's whole weight would have to pass through one or two contact
  // particles per substep, and a resting ball would sit visibly low. Only the extra weight is summed apart.
  const float extra = GROUNDED_WEIGHT - 1.0f;
  glm::vec3 extraD(0), extraR(0);
  float extraW = 0;
  V3x4 a0{}, a1{}, a2{};  // a_k: column k of the deformation matrix
  for (j = 0; j < n4; j += 4) {
    V3x4 d = LoadLanes(lanes + 6 * j);
    const V3x4 r = LoadLanes(rest + 3 * j);
    uint32_t any;
    std::memcpy(&any, grounded + j, sizeof any);
    if (any) {
      // Rare: read the lanes back from memory, so that the registers above never need a home on the stack.
      const float* dl = lanes + 6 * j;
      const float* rl = rest + 3 * j;
      float w[4];
      for (int l = 0; l < 4; ++l) {
        w[l] = 1.0f;
        if (!grounded[j + l]) continue;
        grounded[j + l] = 0;
        extraW += extra;
        extraD += glm::vec3(dl[l], dl[4 + l], dl[8 + l]) * extra;
        extraR += glm::vec3(rl[l], rl[4 + l], rl[8 + l]) * extra;
        w[l] = GROUNDED_WEIGHT;
      }
      d = d * Load(w);
    }
    a0 += d * r.x;
    a1 += d * r.y;
    a2 += d * r.z;
  }
  glm::mat3 a(Sum(a0), Sum(a1), Sum(a2));
  for (j = n4; j < b.count; ++j) {
    glm::vec3 d, r;
    std::memcpy(&d, lanes + 6 * j, sizeof d);
    std::memcpy(&r, rest + 3 * j, sizeof r);
    if (grounded[j]) {
      grounded[j] = 0;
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
  const glm::vec3 cd = sumD * inv;  // the new centre, from c0
  const glm::vec3 c = c0 + cd;
  b.substepCentre = c;
  b.integratedCentre = c;
  b.substepVelocity = sumV * inv;
  // Weighted centre and weighted rest centre (the rest offsets themselves sum to zero).
  const float totalW = n + extraW;
  const glm::vec3 cwd = (sumD + extraD) / totalW;
  const glm::vec3 rw = extraR / totalW;
  a -= glm::outerProduct(cwd, extraR);
  b.substepRotation = b.rotation;
  b.rotation = ExtractRotation(a, b.rotation, 3);
  b.offsetsFresh = false;
  if (!b.shapeMatching) return;
  // The surface pass moves particles after this one, so only without it are the volume's offsets final here.
  const bool offsets = b.surfaceOmega2 == 0;
  b.offsetsFresh = offsets;
  float* __restrict padded = &offset_[b.first].x;
  const glm::mat3 rot = glm::mat3_cast(b.rotation);
  const glm::vec3 based = cwd - rot * rw;  // goal of particle i, from c0: based + rot * rest_i
  const V3x4 rot4[3] = {Splat(rot[0]), Splat(rot[1]), Splat(rot[2])};
  const V3x4 based4 = Splat(based), cd4 = Splat(cd);
  // Writes the new offset of group j: the position, and the offset from the new centre for the volume.
  const auto put4 = [&](uint32_t at, const V3x4& dn) {
    Store4(p + at, c04 + dn);
    if (!offsets) return;
    const V3x4 o = dn - cd4;
    StoreLanes(lanes + 6 * at, o);
    StorePadded4(padded + 4 * at, o);
  };
  const auto put1 = [&](uint32_t at, glm::vec3 dn) {
    p[at] = c0 + dn;
    if (!offsets) return;
    const glm::vec3 o = dn - cd;
    std::memcpy(lanes + 6 * at, &o, sizeof o);
    offset_[b.first + at] = glm::vec4(o, 0.0f);
  };
  if (b.shapeCompliance == 0) {
    for (j = 0; j < n4; j += 4) put4(j, based4 + Mul(rot4, LoadLanes(rest + 3 * j)));
    for (; j < b.count; ++j) {
      glm::vec3 r;
      std::memcpy(&r, rest + 3 * j, sizeof r);
      put1(j, based + rot * r);
    }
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
  const float kas = ka * scale, kbhs = kb * h * scale;
  // The rigid motion the damper leaves alone: the centre's velocity and the spin I^-1 L. The inertia must be the
  // body's own (a squashed ball is not a sphere): with any other the damper would exert a torque and could spin
  // the body up. It changes slowly, so it is taken once per step (UpdateBounds). L was summed about c0.
  const glm::vec3 vc = sumV * inv;
  const glm::vec3 l = sumL - n * glm::cross(cd, vc);
  const glm::vec3 omega = b.invInertia * l;
  const V3x4 vc4 = Splat(vc), omega4 = Splat(omega);
  const F4 kas4 = Splat(kas), kbhs4 = Splat(kbhs);
  for (j = 0; j < n4; j += 4) {
    const V3x4 d = LoadLanes(lanes + 6 * j);
    const V3x4 vi = LoadLanes(lanes + 6 * j + 12);
    const V3x4 goal = based4 + Mul(rot4, LoadLanes(rest + 3 * j));
    const V3x4 deform = vi - vc4 - Cross(omega4, d - cd4);
    put4(j, d + (goal - d) * kas4 - deform * kbhs4);
  }
  for (; j < b.count; ++j) {
    glm::vec3 d, vi, r;
    std::memcpy(&d, lanes + 6 * j, sizeof d);
    std::memcpy(&vi, lanes + 6 * j + 3, sizeof vi);
    std::memcpy(&r, rest + 3 * j, sizeof r);
    const glm::vec3 goal = based + rot * r;
    const glm::vec3 deform = vi - vc - glm::cross(omega, d - cd);
    put1(j, d + (goal - d) * kas - deform * kbhs);
  }
}

void SoftBodySolver::SolveVolume(Body& b, float h) {
  using namespace simd;
  // Shape matching and the surface pass keep the mean, so the substep's centre still holds.
  const glm::vec3 c = b.substepCentre;
  glm::vec3* __restrict p = pos_.data() + b.first;
  glm::vec3* __restrict grad = grad_.data() + b.first;
  glm::vec4* __restrict x = offset_.data() + b.first;
  float* __restrict lanes = lanes_[b.first].data();
  const float* xf = &x[0].x;
  const BallShape& shape = shapes_[b.shape];
  const uint32_t n4 = b.count & ~3u;
  // Every offset is read by about six rings: take them once (unless the fit just did), padded so that one load
  // fetches one, and as lanes for the group's own.
  uint32_t i = 0;
  if (!b.offsetsFresh) {
    const V3x4 c4 = Splat(c);
    for (; i < n4; i += 4) {
      const V3x4 d = Load4(p + i) - c4;
      StoreLanes(lanes + 6 * i, d);
      StorePadded4(&x[i].x, d);
    }
    for (; i < b.count; ++i) {
      const glm::vec3 d = p[i] - c;
      std::memcpy(lanes + 6 * i, &d, sizeof d);
      x[i] = glm::vec4(d, 0.0f);
    }
  }
  b.offsetsFresh = false;
  // Per point, 6 dV/dx is the sum of cross products around its one-ring: a gather with no scattered writes, four
  // points at a time along the padded rings. Volume is homogeneous of degree 3, so sum(x . dV/dx) = 3 V gives the
  // volume from the same numbers.
  const auto gather = [xf](const uint16_t* at) {
    return Transpose4(Load(xf + 4 * size_t(at[0])), Load(xf + 4 * size_t(at[1])), Load(xf + 4 * size_t(at[2])),
                      Load(xf + 4 * size_t(at[3])));
  };
  const uint32_t* __restrict laneStart = shape.ringLaneStart.data();
  const uint16_t* __restrict ringLanes = shape.ringLanes.data();
  F4 v18x4 = Splat(0.0f), sumG2x4 = Splat(0.0f);
  for (i = 0; i < n4; i += 4) {
    // A group takes as many steps as its longest ring.
    const uint16_t* at = ringLanes + 4 * laneStart[i / 4];
    const uint32_t width = laneStart[i / 4 + 1] - laneStart[i / 4];
    const V3x4 x0 = gather(at);
    V3x4 prev = x0, acc{};
    for (uint32_t k = 1; k < width; ++k) {
      const V3x4 xk = gather(at + 4 * k);
      acc += Cross(prev, xk);
      prev = xk;
    }
    acc += Cross(prev, x0);
    StoreFlat(grad + i, Flat(acc));
    v18x4 += Dot(LoadLanes(lanes + 6 * i), acc);
    sumG2x4 += Dot(acc, acc);
  }
  float v18 = Sum(v18x4);
  float sumG2 = Sum(sumG2x4);
  const uint32_t* __restrict start = shape.ringStart.data();
  const uint16_t* __restrict ring = shape.ring.data();
  for (; i < b.count; ++i) {
    const uint32_t s = start[i], e = start[i + 1];
    const glm::vec3 x0 = x[ring[s]];
    glm::vec3 prev = x0, acc(0);
    for (uint32_t k = s + 1; k < e; ++k) {
      const glm::vec3 xk = x[ring[k]];
      acc += glm::cross(prev, xk);
      prev = xk;
    }
    acc += glm::cross(prev, x0);
    grad[i] = acc;
    v18 += glm::dot(glm::vec3(x[i]), acc);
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
  for (i = 0; i < n4; i += 4) StoreFlat(p + i, LoadFlat(p + i) + LoadFlat(grad + i) * k);
  for (; i < b.count; ++i) p[i] += grad[i] * k;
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

void SoftBodySolver::UpdateVelocities(const Body& b, float h) {
  using namespace simd;
  const float invH = 1.0f / h;
  // Local pointers: through the members they would be reloaded after every store.
  const glm::vec3* __restrict p = pos_.data();
  const glm::vec3* __restrict q = prev_.data();
  glm::vec3* __restrict v = vel_.data();
  const F4 invH4 = Splat(invH);
  const uint32_t last = b.first + b.count, last4 = b.first + (b.count & ~3u);
  const float spinLoss = 1.0f - std::exp(-b.angularDamping * h);
  uint32_t i = b.first;
  if (spinLoss <= 0 && b.rollingResistance <= 0) {
    for (; i < last4; i += 4) StoreFlat(v + i, (LoadFlat(p + i) - LoadFlat(q + i)) * invH4);
    for (; i < last; ++i) v[i] = (p[i] - q[i]) * invH;
    return;
  }
  // The spin of the velocities this substep leaves, I^-1 L about the mean, and the travel of the mean. Offsets are
  // taken from the substep's centre for precision. The spin must be the velocities' own: the best-fit frame's turn
  // over the substep runs a substep behind what the contacts just did, and taking that off a ball rocking in a
  // hollow can push it the other way.
  const glm::vec3 c0 = b.substepCentre;
  const V3x4 c04 = Splat(c0);
  V3x4 sumR4{}, sumU4{}, sumL4{};
  for (; i < last4; i += 4) {
    const V3x4 x = Load4(p + i);
    const V3x4 r = x - c04;
    const V3x4 u = x - Load4(q + i);
    sumR4 += r;
    sumU4 += u;
    sumL4 += Cross(r, u);
  }
  glm::vec3 sumR = Sum(sumR4), sumU = Sum(sumU4), sumL = Sum(sumL4);
  for (; i < last; ++i) {
    const glm::vec3 r = p[i] - c0, u = p[i] - q[i];
    sumR += r;
    sumU += u;
    sumL += glm::cross(r, u);
  }
  const float n = float(b.count);
  const glm::vec3 shift = sumR / n;  // the mean, from c0
  const glm::vec3 c = c0 + shift;
  const glm::vec3 omega = b.invInertia * ((sumL - glm::cross(shift, sumU)) * invH);
  float loss = spinLoss;
  const float w2 = glm::dot(omega, omega);
  if (b.rollingResistance > 0 && w2 > 1e-12f) {
    // Rolling resistance: the contact patch of a squashed ball loses energy as it rolls on, a torque of up to
    // rollingResistance * load * radius against the spin, from whatever the ball touches. The load is what its
    // contacts carried this substep: the push they gave the mean, measured from where integration left it.
    // Taken off as spin about the centre, the loss reaches the ball's travel through contact friction, as a real
    // rolling ball's does; it stops a roll and never turns it back. What the ball leans on is taken as not
    // spinning: colliders only translate, and neighbours in a pile are braked the same way.
    const float w = std::sqrt(w2);
    const glm::vec3 axis = omega / w;
    // Angular impulse rollingResistance * arm * n m |dv| over the inertia about the spin axis (which is per unit
    // particle mass, hence the count).
    const float load = glm::length(c - b.integratedCentre) * invH;
    const float brake = b.rollingResistance * b.rollArm * n * load * glm::dot(axis, b.invInertia * axis);
    loss = std::min(1.0f, loss + brake / w);
  }
  // The spin taken off every particle sums to zero over the body, so the body's momentum is untouched.
  const V3x4 c4 = Splat(c), omega4 = Splat(omega);
  const F4 loss4 = Splat(loss);
  for (i = b.first; i < last4; i += 4) {
    const Flat4 x = LoadFlat(p + i);
    const Flat4 spin = Flat(Cross(omega4, Lanes(x) - c4));
    StoreFlat(v + i, (x - LoadFlat(q + i)) * invH4 - spin * loss4);
  }
  for (; i < last; ++i) {
    const glm::vec3 spin = glm::cross(omega, p[i] - c);
    v[i] = (p[i] - q[i]) * invH - spin * loss;
  }
}

glm::quat SoftBodySolver::FitRotation(const Body& b, glm::vec3 centre, int iterations) const {
  using namespace simd;
  const glm::vec3* __restrict p = pos_.data() + b.first;
  const float* __restrict rest = restLanes_[b.first].data();
  const uint32_t n4 = b.count & ~3u;
  const V3x4 c4 = Splat(centre);
  V3x4 a0{}, a1{}, a2{};
  uint32_t j = 0;
  for (; j < n4; j += 4) {
    const V3x4 d = Load4(p + j) - c4;
    const V3x4 r = LoadLanes(rest + 3 * j);
    a0 += d * r.x;
    a1 += d * r.y;
    a2 += d * r.z;
  }
  glm::mat3 a(Sum(a0), Sum(a1), Sum(a2));
  for (; j < b.count; ++j) {
    const glm::vec3 d = p[j] - centre;
    glm::vec3 r;
    std::memcpy(&r, rest + 3 * j, sizeof r);
    a[0] += d * r.x;
    a[1] += d * r.y;
    a[2] += d * r.z;
  }
  return ExtractRotation(a, b.rotation, iterations);
}

float SoftBodySolver::ComputeVolume(const Body& b, glm::vec3 centre) {
  using namespace simd;
  const glm::vec3* __restrict p = pos_.data() + b.first;
  glm::vec4* __restrict x = offset_.data() + b.first;
  const V3x4 c4 = Splat(centre);
  uint32_t i = 0;
  for (; i + 4 <= b.count; i += 4) StorePadded4(&x[i].x, Load4(p + i) - c4);
  for (; i < b.count; ++i) x[i] = glm::vec4(p[i] - centre, 0.0f);
  // Four triangles at a time, their corners fetched from the padded offsets.
  const float* xf = &x[0].x;
  const std::vector<Triangle>& tris = shapes_[b.shape].triangles;
  const size_t n = tris.size(), n4 = n & ~size_t(3);
  F4 v6x4 = Splat(0.0f);
  size_t t = 0;
  for (; t < n4; t += 4) {
    const Triangle* tt = tris.data() + t;
    V3x4 corner[3];
    for (int k = 0; k < 3; ++k) {
      corner[k] = Transpose4(Load(xf + 4 * tt[0][k]), Load(xf + 4 * tt[1][k]), Load(xf + 4 * tt[2][k]),
                             Load(xf + 4 * tt[3][k]));
    }
    v6x4 += Dot(corner[0], Cross(corner[1], corner[2]));
  }
  float v6 = Sum(v6x4);
  for (; t < n; ++t) {
    const Triangle& tr = tris[t];
    v6 += glm::dot(glm::vec3(x[tr[0]]), glm::cross(glm::vec3(x[tr[1]]), glm::vec3(x[tr[2]])));
  }
  return v6 / 6.0f;
}

}  // namespace sm::softbody
