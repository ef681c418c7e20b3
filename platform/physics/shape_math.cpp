/*
 * Exact overlap and ray tests for spheres, boxes, capsules and planes, keeping no state between
 * calls. Both public tests switch on the shape's type; box queries are moved into the box's own
 * frame, and capsules are reduced to a segment plus a radius. Ray directions must be of unit
 * length, since the quadratics leave out the squared length of d and t is compared with maxT as a
 * distance.
 */
#include "platform/physics/shape_math.h"

#include <algorithm>
#include <cmath>

namespace sm {

// Projects p onto the line and clamps the result to the segment: for a = (0,0,0), b = (4,0,0), p =
// (6,3,0), t is 24 / 16 = 1.5, clamped to 1, which gives b.
Vec3 ClosestOnSegment(Vec3 a, Vec3 b, Vec3 p) {
  Vec3 ab = b - a;
  float len2 = glm::dot(ab, ab);
  // A segment of almost no length, as from a capsule with zero halfHeight, would divide by zero
  // below.
  if (len2 <= 1e-20f) return a;
  float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
  return a + ab * t;
}

static Vec3 Normal(Quat q) { return q * math::UP; }

bool SphereTouchesShape(const ColliderShape& s, Vec3 c, float r) {
  switch (s.type) {
    case ShapeType::Sphere: {
      Vec3 d = c - s.position;
      float rr = r + s.radius;
      return glm::dot(d, d) <= rr * rr;
    }
    case ShapeType::Box: {
      Vec3 local = glm::inverse(s.rotation) * (c - s.position);
      // Rotation keeps lengths, so r still holds in the box's frame. A centre inside the box
      // clamps to itself, so its distance is 0.
      Vec3 closest = glm::clamp(local, -s.halfExtents, s.halfExtents);
      Vec3 d = local - closest;
      return glm::dot(d, d) <= r * r;
    }
    case ShapeType::Capsule: {
      Vec3 axis = Normal(s.rotation) * s.halfHeight;
      Vec3 d = c - ClosestOnSegment(s.position - axis, s.position + axis, c);
      float rr = r + s.radius;
      return glm::dot(d, d) <= rr * rr;
    }
    case ShapeType::Plane:
      // The signed distance is not made absolute: the plane is a solid half-space, and a sphere
      // deep below its surface still touches.
      return glm::dot(c - s.position, Normal(s.rotation)) <= r;
  }
  return false;
}

// Entry of a ray into a sphere; false when it starts inside or misses.
static bool RaySphere(Vec3 center, float radius, Vec3 o, Vec3 d, float& t) {
  // Solves t² + 2bt + c = 0 for the smaller root. With radius 1 at the origin, o = (-3,0,0) and d
  // = (1,0,0): c = 8, b = -3, disc = 1, so t = 2.
  Vec3 m = o - center;
  float c = glm::dot(m, m) - radius * radius;
  if (c < 0) return false;  // origin inside
  float b = glm::dot(m, d);
  if (b > 0) return false;  // outside and pointing away
  float disc = b * b - c;
  if (disc < 0) return false;
  t = std::max(0.0f, -b - std::sqrt(disc));
  return true;
}

static bool RayBox(const ColliderShape& s, Vec3 o, Vec3 d, float maxT, float& t, Vec3& normal) {
  Quat inv = glm::inverse(s.rotation);
  Vec3 lo = inv * (o - s.position);
  Vec3 ld = inv * d;
  const Vec3& h = s.halfExtents;
  // The comparisons are strict, so an origin exactly on a face can still hit at t = 0.
  if (std::abs(lo.x) < h.x && std::abs(lo.y) < h.y && std::abs(lo.z) < h.z) return false;  // inside
  float tmin = -INFINITY, tmax = INFINITY;
  int axis = -1;
  float sign = 0;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(ld[i]) < 1e-12f) {
      if (lo[i] < -h[i] || lo[i] > h[i]) return false;  // parallel and outside this slab
      continue;
    }
    float t1 = (-h[i] - lo[i]) / ld[i];
    float t2 = (h[i] - lo[i]) / ld[i];
    float faceSign = -1;  // entering through the -h face
    if (t1 > t2) {
      std::swap(t1, t2);
      faceSign = 1;
    }
    // The ray is in the box once it has entered all three slabs, so the latest entry gives both
    // distance and face. On a tie, at an edge, the earlier axis keeps the normal.
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
      sign = faceSign;
    }
    tmax = std::min(tmax, t2);
  }
  if (tmin > tmax || tmin < 0 || tmin > maxT) return false;
  if (axis < 0) return false;
  t = tmin;
  Vec3 n(0.0f);
  n[axis] = sign;
  normal = s.rotation * n;
  return true;
}

static bool RayCapsule(const ColliderShape& s, Vec3 o, Vec3 d, float maxT, float& t, Vec3& normal) {
  Vec3 axis = Normal(s.rotation);
  Vec3 a = s.position - axis * s.halfHeight;
  Vec3 b = s.position + axis * s.halfHeight;
  float r = s.radius;
  Vec3 q = ClosestOnSegment(a, b, o);
  if (glm::dot(o - q, o - q) < r * r) return false;  // inside
  float best = INFINITY;
  // Side of the cylinder (IQ-style: work relative to a with ba the axis segment).
  Vec3 ba = b - a, oa = o - a;
  float baba = glm::dot(ba, ba), bard = glm::dot(ba, d), baoa = glm::dot(ba, oa);
  float rdoa = glm::dot(d, oa), oaoa = glm::dot(oa, oa);
  float qa = baba - bard * bard;
  // qa shrinks to 0 as the ray turns parallel to the axis; then only the end spheres can be hit.
  if (baba > 1e-12f && qa > 1e-12f) {
    float qb = baba * rdoa - baoa * bard;
    float qc = baba * oaoa - baoa * baoa - r * r * baba;
    float h = qb * qb - qa * qc;
    if (h >= 0) {
      float tc = (-qb - std::sqrt(h)) / qa;
      // y is the hit's position along the axis scaled by baba, so 0..baba spans the cylinder and
      // hits beyond it are left to the end spheres.
      float y = baoa + tc * bard;
      if (tc >= 0 && y > 0 && y < baba) best = tc;
    }
  }
  float tc;
  if (RaySphere(a, r, o, d, tc) && tc < best) best = tc;
  if (RaySphere(b, r, o, d, tc) && tc < best) best = tc;
  if (!(best <= maxT)) return false;
  t = best;
  Vec3 p = o + d * t;
  normal = math::SafeNormalize(p - ClosestOnSegment(a, b, p));
  return true;
}

// On false, t and normal keep the caller's values, because each branch writes them only once the
// hit is accepted.
bool RayHitsShape(const ColliderShape& s, Vec3 o, Vec3 d, float maxT, float& t, Vec3& normal) {
  switch (s.type) {
    case ShapeType::Sphere: {
      float tc;
      if (!RaySphere(s.position, s.radius, o, d, tc) || tc > maxT) return false;
      t = tc;
      normal = math::SafeNormalize(o + d * t - s.position);
      return true;
    }
    case ShapeType::Box:
      return RayBox(s, o, d, maxT, t, normal);
    case ShapeType::Capsule:
      return RayCapsule(s, o, d, maxT, t, normal);
    case ShapeType::Plane: {
      Vec3 n = Normal(s.rotation);
      float height = glm::dot(o - s.position, n);
      float denom = glm::dot(d, n);
      if (height < 0 || denom >= 0) return false;  // inside the half-space, or moving away / parallel
      float tc = -height / denom;
      if (tc > maxT) return false;
      t = tc;
      normal = n;
      return true;
    }
  }
  return false;
}

}  // namespace sm
