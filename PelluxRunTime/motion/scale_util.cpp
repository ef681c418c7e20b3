#include "PelluxRunTime/motion/scale_util.h"

#include <cmath>

#include "PelluxRunTime/tween/tween_ext.h"

namespace sm {
namespace {

// Volume in the order the rules are defined with (z × (x × y)), so results match to the last bit.
float Volume(Vec3 s) { return s.z * (s.x * s.y); }

// Index of the stretched axis of a single-axis stretch, or -1.
int SingleIndex(StretchTween::Axis a) {
  switch (a) {
    case StretchTween::Axis::X: return 0;
    case StretchTween::Axis::Y: return 1;
    case StretchTween::Axis::Z: return 2;
    default: return -1;
  }
}

// Stretched (p), giving (q) and staying (r) indices of a pair; false for anything else.
bool PairIndices(StretchTween::Axis a, int& p, int& q, int& r) {
  using A = StretchTween::Axis;
  switch (a) {
    case A::XY: p = 0, q = 1, r = 2; return true;
    case A::YX: p = 1, q = 0, r = 2; return true;
    case A::XZ: p = 0, q = 2, r = 1; return true;
    case A::ZX: p = 2, q = 0, r = 1; return true;
    case A::YZ: p = 1, q = 2, r = 0; return true;
    case A::ZY: p = 2, q = 1, r = 0; return true;
    default: return false;
  }
}

}  // namespace

Vec3 ScaleUtil::StretchTo3D(Vec3 s, float v, Axis byAxis) {
  int a = SingleIndex(byAxis);
  if (a < 0 || !(v > 0)) return s;
  float other = std::sqrt(Volume(s) / v);
  Vec3 out(other);
  out[a] = v;
  return out;
}

Vec3 ScaleUtil::StretchTo2D(Vec3 s, float v, Axis axis) {
  int p, q, r;
  if (!PairIndices(axis, p, q, r) || !(v > 0)) return s;
  Vec3 out = s;
  out[p] = v;
  // Same as sP × sQ / v; a flat staying axis would make the volume form 0 / 0.
  out[q] = s[r] != 0 ? Volume(s) / v / s[r] : s[p] * s[q] / v;
  return out;
}

Vec3 ScaleUtil::StretchBy3D(Vec3 s, float f, Axis byAxis) {
  int a = SingleIndex(byAxis);
  if (a < 0) return s;
  return StretchTo3D(s, s[a] * f, byAxis);
}

Vec3 ScaleUtil::StretchBy2D(Vec3 s, float f, Axis axis) {
  int p, q, r;
  if (!PairIndices(axis, p, q, r)) return s;
  return StretchTo2D(s, s[p] * f, axis);
}

float ScaleUtil::StretchTo(Vec3 s, float value, Axis lockAxis) {
  float w = Volume(s) / value;
  int a = SingleIndex(lockAxis);
  return a >= 0 ? w / s[a] : std::sqrt(w);
}

TweenDescr ScaleUtil::TweenStretchTo(Transform& transform, float axisValue, Axis axis) {
  Vec3 now = transform.localScale();
  Vec3 target = Is2D(axis) ? StretchTo2D(now, axisValue, axis) : StretchTo3D(now, axisValue, axis);
  return TweenExt::TweenScale(&transform, target, 1);
}

TweenDescr ScaleUtil::TweenStretchBy(Transform& transform, Vec3 orgScale, float factor, Axis axis) {
  Vec3 target = int(axis) < int(Axis::XY) ? StretchBy3D(orgScale, factor, axis) : StretchBy2D(orgScale, factor, axis);
  return TweenExt::TweenScale(&transform, target, 1);
}

}  // namespace sm
