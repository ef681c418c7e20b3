// The motion half of GameUtil: rotation smoothing, axis rotation, random points and rotations, per-frame approach
// and scaling about a pivot. The tween-starting members live in game_util_tween.cpp.
#include <cmath>
#include <limits>

#include "PelluxRunTime/motion/game_util.h"
#include "platform/core/time.h"

namespace sm {
namespace {

Vec4 AsVec4(Quat q) { return {q.x, q.y, q.z, q.w}; }

// A uniformly random point of the unit disc (area-uniform: the radius is the root of a uniform draw).
Vec2 InsideUnitCircle() {
  float r = std::sqrt(sm::Random::Value());
  float a = sm::Random::Value() * 2 * PI;
  return {r * std::cos(a), r * std::sin(a)};
}

}  // namespace

Quat GameUtil::SmoothDamp(Quat rot, Quat target, Vec4& deriv, float time, float maxSpeed) {
  float dt = Time::deltaTime();
  if (dt < std::numeric_limits<float>::denorm_min()) return rot;
  Vec4 from = AsVec4(rot), to = AsVec4(target);
  // Same rotation, other sign: smooth along the shorter arc.
  if (!(glm::dot(from, to) > 0)) to = -to;
  Vec4 r;
  for (int i = 0; i < 4; ++i) r[i] = math::SmoothDamp(from[i], to[i], deriv[i], time, maxSpeed, dt);
  float len = glm::length(r);
  r = len > 1e-5f ? r / len : Vec4(0);
  // Keep the carried velocity tangent to the sphere of unit quaternions. A degenerate (zero) result has no
  // tangent plane; leave the velocity as it is rather than fill it with NaN.
  float rr = glm::dot(r, r);
  if (rr > 0) deriv -= (glm::dot(deriv, r) / rr) * r;
  return Quat(r.w, r.x, r.y, r.z);
}

Vec3 GameUtil::Rotate(Vec3 orgVec, Vec3 direction, float amount) {
  struct Row {
    Vec3 dir, axis;
  };
  static constexpr Row table[] = {
      {{0, 0, 1}, {1, 0, 0}},  {{0, 0, -1}, {-1, 0, 0}}, {{0, 1, 0}, {0, 0, 1}},
      {{0, -1, 0}, {0, 0, -1}}, {{1, 0, 0}, {0, 1, 0}},  {{-1, 0, 0}, {0, -1, 0}},
  };
  Vec3 axis = math::RIGHT;
  for (const Row& row : table)
    if (math::Approximately(direction, row.dir)) {
      axis = row.axis;
      break;
    }
  return math::AngleAxis(amount, axis) * orgVec;
}

// Built directly rather than by turning the XY point a quarter turn: the rotation leaves float noise off the
// plane, and the points must lie exactly on it.
Vec3 GameUtil::RandomInCircleXZ(float magnitute) {
  Vec2 p = InsideUnitCircle();
  return Vec3(p.x, 0, p.y) * magnitute;
}

Vec3 GameUtil::RandomInCircleXY(float magnitute) {
  Vec2 p = InsideUnitCircle();
  return Vec3(p.x, p.y, 0) * magnitute;
}

Vec3 GameUtil::RandomInCircleYZ(float magnitute) {
  Vec2 p = InsideUnitCircle();
  return Vec3(0, p.y, -p.x) * magnitute;
}

void GameUtil::RandomRotation(Transform& transform, Vec3 center) {
  // A point inside the unit sphere by rejection; points too near the centre have no usable direction.
  Vec3 p;
  float len2;
  do {
    p = {sm::Random::Range(-1.0f, 1.0f), sm::Random::Range(-1.0f, 1.0f), sm::Random::Range(-1.0f, 1.0f)};
    len2 = glm::dot(p, p);
  } while (len2 > 1.0f || len2 < 1e-8f);
  Vec3 axis = p / std::sqrt(len2);
  float angle = float(sm::Random::Range(0, 360));  // whole degrees 0..359
  transform.RotateAround(center, axis, angle);
}

void GameUtil::RandomRotation(Transform& transform) {
  // Uniform over rotations: three uniform draws mapped onto the unit 3-sphere (Shoemake).
  float u1 = sm::Random::Value(), u2 = sm::Random::Value() * 2 * PI, u3 = sm::Random::Value() * 2 * PI;
  float a = std::sqrt(1 - u1), b = std::sqrt(u1);
  transform.SetRotation(glm::normalize(Quat(b * std::cos(u3), a * std::sin(u2), a * std::cos(u2), b * std::sin(u3))));
}

void GameUtil::LerpRotation(Transform& tf, Quat rotation, float lerpSpeed) {
  tf.SetRotation(math::Nlerp(tf.rotation(), rotation, Time::deltaTime() * lerpSpeed));
}

void GameUtil::LerpRotation(Transform& tf, Vec3 direction, float lerpSpeed) {
  LerpRotation(tf, math::LookRotation(direction), lerpSpeed);
}

void GameUtil::LerpPosition(Transform& tf, Vec3 targetPos, float lerpSpeed) {
  float k = math::Clamp01(Time::deltaTime() * lerpSpeed);
  Vec3 p = tf.position();
  tf.SetPosition(p + (targetPos - p) * k);
}

void GameUtil::LerpScale(Transform& tf, Vec3 targetScale, float lerpSpeed) {
  float k = math::Clamp01(Time::deltaTime() * lerpSpeed);
  Vec3 s = tf.localScale();
  tf.SetLocalScale(s + (targetScale - s) * k);
}

void GameUtil::ScaleAround(Transform& target, Vec3 pivot, Vec3 newScale) {
  Vec3 s = target.localScale();
  Vec3 offset = target.localPosition() - pivot;
  for (int i = 0; i < 3; ++i)
    if (s[i] != 0) offset[i] *= newScale[i] / s[i];
  target.SetLocalPosition(pivot + offset);
  target.SetLocalScale(newScale);
}

void GameUtil::ScaleAroundRelative(Transform& target, Vec3 pivot, Vec3 scaleFactor) {
  target.SetLocalPosition(pivot + scaleFactor * (target.localPosition() - pivot));
  target.SetLocalScale(scaleFactor * target.localScale());
}

}  // namespace sm
