// Particle spheres against colliders, once per substep pass.
//
// Each particle meets a collider through a plane: the closest point of the collider's core shape to where the
// particle was at the start of the substep, with the normal from that point towards the particle. A convex shape
// lies entirely behind that plane, so keeping the particle sphere in front of it can never miss a real contact,
// and a particle that would have crossed a thin wall within one substep is stopped on the side it came from.
// Only a particle whose centre already started inside a shape (created or teleported there) is pushed out through
// the nearest face instead.
#include <algorithm>
#include <cmath>

#include "platform/softbody/soft_body_internal.h"
#include "platform/softbody/soft_body_simd.h"

namespace sm::softbody {

template <class Feature>
void SoftBodySolver::CollideParticles(const Body& b, BodyStep& bs, const PreparedCollider& c, uint32_t colliderIndex,
                                      float h, bool record, Feature feature) {
  const float r = b.particleRadius;
  const float report = settings_.contactReportDistance;
  const float mu = std::sqrt(b.friction * std::max(c.src.friction, 0.0f));
  const float e = std::clamp(std::max(b.restitution, c.src.restitution), 0.0f, 1.0f);
  const glm::vec3 carry = c.src.velocity * h;
  glm::vec3* __restrict p = pos_.data();
  const glm::vec3* __restrict p0 = prev_.data();
  for (uint32_t i = b.first; i < b.first + b.count; ++i) {
    glm::vec3 x = p[i];
    const glm::vec3 x0 = p0[i];
    glm::vec3 q, n;
    if (!feature(x0, x, r + report, q, n)) continue;
    const float gap = glm::dot(x - q, n) - r;
    if (gap >= report) continue;
    if (gap < 0) {
      x += n * -gap;
      // Coulomb friction on this substep's travel relative to the (kinematic) collider.
      const glm::vec3 rel = (x - x0) - carry;
      const glm::vec3 tang = rel - n * glm::dot(rel, n);
      const float lt2 = glm::dot(tang, tang);
      if (lt2 > 1e-14f) {
        const float lt = std::sqrt(lt2);
        x -= tang * std::min(mu * -gap / lt, 1.0f);
      }
      p[i] = x;
      grounded_[i] = 1;
    }
    if (!record) continue;
    const glm::vec3 onSurface = x - n * glm::dot(x - q, n);
    RecordContact(b, bs, i, colliderIndex, gap, n, onSurface);
    // One per (particle, collider) and pass, so never more than the reports the slice holds.
    if (gap < 1e-6f && bs.bounceCount < bs.reportCap) {
      colliderContacts_[bs.reportBegin + bs.bounceCount++] = {i, glm::dot(vel_[i] - c.src.velocity, n), e, n,
                                                              c.src.velocity};
    }
  }
}

namespace {

// True when a particle that starts `dist` from the shape's core and travels from x0 to x this substep cannot come
// within `reach` of it.
inline bool OutOfReach(float dist, float reach, glm::vec3 x0, glm::vec3 x) {
  const float free = dist - reach;
  if (free <= 0) return false;
  const glm::vec3 m = x - x0;
  return free * free > glm::dot(m, m);
}

// The same answer, taken from the squared distance without its square root, for a particle far from the core
// (most of a ball's, for each of its colliders): dist^2 > 2.5 (reach^2 + travel^2) means dist > 1.11 (reach +
// travel), a margin no rounding reaches, so where this says true OutOfReach says true as well. False means "not
// decided here".
inline bool FarOutOfReach(float dist2, float reach, glm::vec3 x0, glm::vec3 x) {
  const glm::vec3 m = x - x0;
  return dist2 > 2.5f * (reach * reach + glm::dot(m, m));
}

}  // namespace

void SoftBodySolver::CollideBody(uint32_t body, float h, bool record) {
  Body& b = bodies_[body];
  BodyStep& bs = bodyStep_[body];
  if (b.carried != glm::vec3(0)) {
    // What this pass's body contacts move the body by as a whole (SolveBodyPair), before the colliders have
    // their say.
    const glm::vec3 shift = b.carried;
    b.carried = glm::vec3(0);
    simd::ShiftPoints(pos_.data() + b.first, b.count, shift);
  }
  if (record) bs.bounceCount = 0;  // the last pass's are applied by now (see RunTask)
  for (uint32_t k = 0; k < b.colliderCount; ++k) {
    const uint32_t ci = colliderRefs_[b.colliderBegin + k];
    const PreparedCollider& c = colliders_[ci];
    const glm::vec3 centre = c.src.position;
    switch (c.src.shape) {
      case ColliderShape::Box: {
        const glm::mat3 rot = c.rot;
        const glm::vec3 he = c.src.halfExtents;
        CollideParticles(b, bs, c, ci, h, record,
                         [rot, he, centre](glm::vec3 x0, glm::vec3 x, float reach, glm::vec3& q, glm::vec3& n) {
                           const glm::vec3 d0 = x0 - centre;
                           const glm::vec3 l(glm::dot(rot[0], d0), glm::dot(rot[1], d0), glm::dot(rot[2], d0));
                           glm::vec3 cl = glm::clamp(l, -he, he);
                           const glm::vec3 dl = l - cl;
                           const float dd = glm::dot(dl, dl);
                           glm::vec3 nl;
                           if (dd > 0) {
                             if (FarOutOfReach(dd, reach, x0, x)) return false;
                             const float dist = std::sqrt(dd);
                             if (OutOfReach(dist, reach, x0, x)) return false;
                             nl = dl / dist;
                           } else {
                             const glm::vec3 d = x - centre;
                             const glm::vec3 lx(glm::dot(rot[0], d), glm::dot(rot[1], d), glm::dot(rot[2], d));
                             const glm::vec3 depth = he - glm::abs(lx);
                             int axis = depth.x <= depth.y ? (depth.x <= depth.z ? 0 : 2) : (depth.y <= depth.z ? 1 : 2);
                             const float side = lx[axis] >= 0 ? 1.0f : -1.0f;
                             nl = glm::vec3(0);
                             nl[axis] = side;
                             cl = lx;
                             cl[axis] = side * he[axis];
                           }
                           n = rot * nl;
                           q = centre + rot * cl;
                           return true;
                         });
        break;
      }
      case ColliderShape::Sphere: {
        const float radius = c.src.radius;
        CollideParticles(b, bs, c, ci, h, record,
                         [radius, centre](glm::vec3 x0, glm::vec3 x, float reach, glm::vec3& q, glm::vec3& n) {
                           const glm::vec3 d0 = x0 - centre;
                           if (FarOutOfReach(glm::dot(d0, d0), radius + reach, x0, x)) return false;
                           const float dist = glm::length(d0);
                           if (dist > radius) {
                             if (OutOfReach(dist - radius, reach, x0, x)) return false;
                             n = d0 / dist;
                           } else {
                             const glm::vec3 d = x - centre;
                             const float len = glm::length(d);
                             n = len > 1e-9f ? d / len : glm::vec3(0, 1, 0);
                           }
                           q = centre + n * radius;
                           return true;
                         });
        break;
      }
      case ColliderShape::Capsule: {
        const float radius = c.src.radius;
        const glm::vec3 a = c.segA, ab = c.segB - c.segA;
        const float ab2 = glm::dot(ab, ab);
        CollideParticles(b, bs, c, ci, h, record,
                         [radius, a, ab, ab2](glm::vec3 x0, glm::vec3 x, float reach, glm::vec3& q, glm::vec3& n) {
                           auto closest = [&](glm::vec3 y) {
                             const float t = ab2 > 0 ? std::clamp(glm::dot(y - a, ab) / ab2, 0.0f, 1.0f) : 0.0f;
                             return a + ab * t;
                           };
                           glm::vec3 s = closest(x0);
                           const glm::vec3 d0 = x0 - s;
                           if (FarOutOfReach(glm::dot(d0, d0), radius + reach, x0, x)) return false;
                           const float dist = glm::length(d0);
                           if (dist > radius) {
                             if (OutOfReach(dist - radius, reach, x0, x)) return false;
                             n = d0 / dist;
                           } else {
                             s = closest(x);
                             const glm::vec3 d = x - s;
                             const float len = glm::length(d);
                             n = len > 1e-9f ? d / len : glm::vec3(0, 1, 0);
                           }
                           q = s + n * radius;
                           return true;
                         });
        break;
      }
      case ColliderShape::Plane: {
        const glm::vec3 normal = c.normal;
        CollideParticles(b, bs, c, ci, h, record,
                         [normal, centre](glm::vec3, glm::vec3, float, glm::vec3& q, glm::vec3& n) {
                           q = centre;
                           n = normal;
                           return true;
                         });
        break;
      }
    }
  }
}

void SoftBodySolver::RecordContact(const Body& b, BodyStep& bs, uint32_t particle, uint32_t collider, float distance,
                                   glm::vec3 normal, glm::vec3 point) {
  for (int32_t r = reportHead_[particle]; r >= 0; r = reportNext_[size_t(r)]) {
    if (reportCollider_[size_t(r)] != collider) continue;
    ContactReport& e = reports_[size_t(r)];
    if (distance < e.distance) {
      e.distance = distance;
      e.normal = normal;
      e.point = point;
    }
    return;
  }
  if (bs.reportCount == bs.reportCap) {
    bs.reportsDropped = true;
    return;
  }
  const uint32_t at = bs.reportBegin + bs.reportCount++;
  ContactReport& e = reports_[at];
  e.body = BodyId{b.slot + 1, slots_[b.slot].generation};
  e.particle = particle - b.first;
  e.colliderId = colliders_[collider].src.id;
  e.distance = distance;
  e.normal = normal;
  e.point = point;
  reportNext_[at] = reportHead_[particle];
  reportCollider_[at] = collider;
  reportHead_[particle] = int32_t(at);
}

void SoftBodySolver::ApplyRestitution(const BodyStep& bs) {
  const float threshold = 2.0f * glm::length(settings_.gravity) * stepH_;
  for (uint32_t k = bs.reportBegin; k < bs.reportBegin + bs.bounceCount; ++k) {
    const ColliderContact& c = colliderContacts_[k];
    if (c.vnBefore > -threshold) continue;  // resting contact: leave it to the positions
    glm::vec3& v = vel_[c.particle];
    const float vn = glm::dot(v - c.velocity, c.normal);
    v += c.normal * (-c.restitution * c.vnBefore - vn);
  }
}

}  // namespace sm::softbody
