/*
 * Builds, converts and blends rotations, and eases values towards targets. Angles come in and go
 * out in degrees, with radians used only around the trigonometric calls. Vectors too short to give
 * a direction get a fixed result, such as IDENTITY or zero, instead of a division by almost
 * nothing. SmoothDamp alone carries state between calls, in the caller's velocity.
 */
#include "platform/core/math.h"

#include <algorithm>
#include <limits>

namespace sm::math {

Quat AngleAxis(float degrees, Vec3 axis) {
  float len = Magnitude(axis);
  if (len < 1e-8f) return IDENTITY;
  axis /= len;
  float half = degrees * DEG2RAD * 0.5f;
  float s = std::sin(half);
  return Quat(std::cos(half), axis.x * s, axis.y * s, axis.z * s);
}

Quat Euler(Vec3 d) {
  // The rightmost factor acts first: z, then x, then y. ToEuler's matrix terms depend on this
  // order.
  return AngleAxis(d.y, UP) * AngleAxis(d.x, RIGHT) * AngleAxis(d.z, FORWARD);
}

// Maps into 0 to 360, so -90 gives 270. Results within 1e-4 of 360 become 0, so that rounding
// noise just below zero does not read as a full turn.
static float Wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f - 1e-4f) r = 0;
  return r;
}

Vec3 ToEuler(Quat q) {
  q = glm::normalize(q);
  // Rotation matrix of q = Ry * Rx * Rz; m[col][row] in glm.
  Mat4 m = glm::mat4_cast(q);
  // Row 1, column 2 of R = -sin(x).
  float sx = -m[2][1];
  // Rounding can push the value just past 1, where asin gives NaN.
  sx = std::clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold the whole turn into y.
    z = 0;
    // With z at 0 the first column is (cos y, 0, -sin y), which yields y.
    y = std::atan2(-m[0][2], m[0][0]);
  }
  return {Wrap360(x * RAD2DEG), Wrap360(y * RAD2DEG), Wrap360(z * RAD2DEG)};
}

Vec3 SafeNormalize(Vec3 v) {
  float len = Magnitude(v);
  return len < 1e-5f ? Vec3(0) : v / len;
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = SafeNormalize(forward);
  if (f == Vec3(0)) return IDENTITY;
  Vec3 r = glm::cross(up, f);
  if (SqrMagnitude(r) < 1e-10f) {
    // Looking straight along up: take the world axis least aligned with forward as the right-hand reference.
    Vec3 ref = std::fabs(f.x) < 0.9f ? RIGHT : FORWARD;
    // Removing the part of ref along f leaves a vector perpendicular to f.
    r = ref - f * glm::dot(f, ref);
  }
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: x, y, z axes
  return glm::normalize(glm::quat_cast(m));
}

Quat Nlerp(Quat a, Quat b, float t) {
  t = Clamp01(t);
  // b and -b are the same rotation; flipping the sign blends along the shorter arc.
  if (glm::dot(a, b) < 0) b = -b;
  Quat r(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
  float len = std::sqrt(glm::dot(r, r));
  return len < 1e-12f ? IDENTITY : r / len;
}

Quat Slerp(Quat a, Quat b, float t) { return glm::normalize(glm::slerp(a, b, Clamp01(t))); }

Quat FromToRotation(Vec3 from, Vec3 to) {
  Vec3 f = SafeNormalize(from), t = SafeNormalize(to);
  if (f == Vec3(0) || t == Vec3(0)) return IDENTITY;
  float d = glm::dot(f, t);
  if (d > 0.999999f) return IDENTITY;
  // Opposite vectors have no usable cross product, so any axis perpendicular to f serves; UP steps
  // in when f lies along RIGHT.
  if (d < -0.999999f) {
    Vec3 axis = glm::cross(RIGHT, f);
    if (SqrMagnitude(axis) < 1e-6f) axis = glm::cross(UP, f);
    return AngleAxis(180.0f, axis);
  }
  return AngleAxis(std::acos(d) * RAD2DEG, glm::cross(f, t));
}

float Angle(Quat a, Quat b) {
  // The dot product is the cosine of half the angle, hence the doubling below. fabs makes q and -q
  // compare equal, and angles under about 0.16 degrees read as 0.
  float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * RAD2DEG;
}

float Angle(Vec3 a, Vec3 b) {
  float denom = std::sqrt(SqrMagnitude(a) * SqrMagnitude(b));
  if (denom < 1e-15f) return 0;
  return std::acos(std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f)) * RAD2DEG;
}

float DeltaAngle(float current, float target) {
  // From 350 to 10 the difference is -340, which becomes 20, the short way round.
  float d = std::fmod(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
  Vec3 d = target - current;
  float len = Magnitude(d);
  // The second test prevents a division by zero when maxDelta is negative.
  if (len <= maxDelta || len < 1e-12f) return target;
  return current + d / len * maxDelta;
}

// Follows a damped spring, with e approximating exp(-x). The caller must keep velocity between
// calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float original = target;
  float maxChange = maxSpeed * smoothTime;
  // Limits speed by limiting the distance: maxSpeed 10 and smoothTime 0.5 hold change within 5.
  change = std::clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // Never overshoot the original target.
  if ((original - current > 0.0f) == (out > original)) {
    // Landing exactly on the target also zeroes velocity, so the next call starts from rest.
    out = original;
    velocity = dt > 0 ? (out - original) / dt : 0.0f;
  }
  return out;
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed, float dt) {
  Vec3 out;
  // maxSpeed limits each axis separately, so diagonal motion can be faster.
  for (int i = 0; i < 3; ++i) out[i] = SmoothDamp(current[i], target[i], velocity[i], smoothTime, maxSpeed, dt);
  return out;
}

Mat4 TRS(Vec3 t, Quat r, Vec3 s) {
  Mat4 m = glm::mat4_cast(r);
  // Scaling the columns applies scale before rotation; translation comes last.
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = Vec4(t, 1.0f);
  return m;
}

}  // namespace sm::math
