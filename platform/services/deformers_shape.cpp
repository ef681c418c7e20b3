/*
 * Moves points in place towards a box, cylinder or sphere, pulls them to the origin, melts them,
 * or shifts them by a keyframe curve, with y as the axis. Every Deform returns at once when factor
 * is 0; otherwise it hands a target per point to Blend or multiplies its own offset by factor.
 * Deform reads the public fields as they are, so a direct write to one skips the limit its setter
 * keeps. Each Snapshot writes the base class values first and its own after them.
 */
#include "platform/services/deformers_shape.h"

#include <algorithm>
#include <cmath>

namespace sm {
namespace {

// The key count goes ahead of the keys, four floats each, so a curve of two keys gives 9 numbers
// and an empty one a single 0. The count tells where this variable-length run ends.
void SnapshotCurve(const AnimationCurve& c, std::vector<float>& out) {
  out.push_back(float(c.keys.size()));
  for (const Keyframe& k : c.keys) out.insert(out.end(), {k.time, k.value, k.inTangent, k.outTangent});
}

}  // namespace

void CubifyDeformer::Reflect(TypeBuilder<CubifyDeformer>& t) {
  t.Field<&CubifyDeformer::width>("width").Field<&CubifyDeformer::height>("height").Field<&CubifyDeformer::length>(
      "length");
}
void CubifyDeformer::Deform(std::span<Vec3> points) const {
  if (factor == 0) return;
  // The floor of 1e-6 keeps the division below finite when a side is 0; abs makes a negative side
  // act as its positive size.
  Vec3 half = glm::max(Vec3(std::abs(width), std::abs(height), std::abs(length)) * 0.5f, Vec3(1e-6f));
  for (Vec3& p : points) {
    Vec3 q = glm::abs(p) / half;
    // m is the largest share of a half side, so dividing by it puts the point on the face its
    // direction meets first. In a 1 × 1 × 1 box, (0.25, 0.1, 0) has m = 0.5 and goes to (0.5, 0.2,
    // 0).
    float m = std::max(q.x, std::max(q.y, q.z));
    if (m < 1e-6f) continue;
    p = Blend(p, p / m);
  }
}
void CubifyDeformer::Snapshot(std::vector<float>& out) const {
  Deformer::Snapshot(out);
  out.insert(out.end(), {width, height, length});
}

void CylindrifyDeformer::Reflect(TypeBuilder<CylindrifyDeformer>& t) {
  t.Field<&CylindrifyDeformer::radius>("radius");
}
void CylindrifyDeformer::Deform(std::span<Vec3> points) const {
  if (factor == 0) return;
  for (Vec3& p : points) {
    float r = std::sqrt(p.x * p.x + p.z * p.z);
    // A point on the axis has no sideways direction to follow and would divide by zero, so it
    // stays put.
    if (r < 1e-6f) continue;
    float s = radius / r;
    p = Blend(p, {p.x * s, p.y, p.z * s});
  }
}
void CylindrifyDeformer::Snapshot(std::vector<float>& out) const {
  Deformer::Snapshot(out);
  out.push_back(radius);
}

void SpherifyDeformer::Reflect(TypeBuilder<SpherifyDeformer>& t) { t.Field<&SpherifyDeformer::radius>("radius"); }
void SpherifyDeformer::Deform(std::span<Vec3> points) const {
  if (factor == 0) return;
  for (Vec3& p : points) {
    float r = glm::length(p);
    if (r < 1e-6f) continue;
    p = Blend(p, p * (radius / r));
  }
}
void SpherifyDeformer::Snapshot(std::vector<float>& out) const {
  Deformer::Snapshot(out);
  out.push_back(radius);
}

void MagnetDeformer::Reflect(TypeBuilder<MagnetDeformer>& t) {
  t.Field<&MagnetDeformer::radius>("radius").Field<&MagnetDeformer::falloff>("falloff");
}
void MagnetDeformer::SetFalloff(float v) { falloff = std::max(v, 0.0f); }
void MagnetDeformer::Deform(std::span<Vec3> points) const {
  // The negated comparison turns away a NaN radius as well as zero and negative ones.
  if (factor == 0 || !(radius > 1e-6f)) return;
  for (Vec3& p : points) {
    float d = glm::length(p);
    // Leaving here keeps the base of pow above 0. With radius 1, falloff 1 and factor 1, a point
    // at distance 0.25 gets w = 0.75 and ends at 0.0625.
    if (d >= radius) continue;
    float w = std::pow(1 - d / radius, falloff);
    p -= p * (factor * w);
  }
}
void MagnetDeformer::Snapshot(std::vector<float>& out) const {
  Deformer::Snapshot(out);
  out.insert(out.end(), {radius, falloff});
}

void MeltDeformer::Reflect(TypeBuilder<MeltDeformer>& t) {
  t.Field<&MeltDeformer::falloff>("falloff")
      .Field<&MeltDeformer::radius>("radius")
      .Field<&MeltDeformer::top>("top")
      .Field<&MeltDeformer::bottom>("bottom")
      .Field<&MeltDeformer::verticalFrequency>("verticalFrequency")
      .Field<&MeltDeformer::verticalMagnitude>("verticalMagnitude")
      .Field<&MeltDeformer::radialFrequency>("radialFrequency")
      .Field<&MeltDeformer::radialMagnitude>("radialMagnitude");
}
void MeltDeformer::SetFalloff(float v) { falloff = std::max(v, 0.0f); }
// Each bound stops at the other, so call order matters: with top at 0.5, SetBottom(1) before
// SetTop(2) leaves bottom at 0.5. Set top first when moving the range up, bottom first when moving
// it down.
void MeltDeformer::SetTop(float v) { top = std::max(v, bottom); }
void MeltDeformer::SetBottom(float v) { bottom = std::min(v, top); }
void MeltDeformer::Deform(std::span<Vec3> points) const {
  if (factor == 0) return;
  for (Vec3& p : points) {
    if (p.y < bottom) continue;
    float t = HeightShare(p.y, bottom, top);
    // The share is 1 at the base and falls to 0 at the top; falloff 0 makes it 1 throughout. This
    // needs t to be at most 1, since pow of a negative base with a fractional exponent is NaN.
    float molten = std::pow(1 - t, falloff);
    float around = std::atan2(p.z, p.x);
    // Without the ripple both bounds stay where they are and the middle sinks most: for bounds
    // -0.5 and 0.5, a point at y = 0 has t = 0.5 and drops to -0.5 + 0.5 × 0.75 = -0.125.
    float y = bottom + (p.y - bottom) * (0.5f + 0.5f * t) +
              verticalMagnitude * std::sin(verticalFrequency * around) * molten;
    float r = std::sqrt(p.x * p.x + p.z * p.z);
    Vec3 d(p.x, y, p.z);
    if (r > 1e-6f) {
      // Dividing by r makes p.x * grow and p.z * grow add a length in world units, whatever the
      // point's distance from the axis. Points on the axis skip this but still take the new
      // height.
      float grow = (radius + radialMagnitude * std::sin(radialFrequency * around)) * molten / r;
      d.x += p.x * grow;
      d.z += p.z * grow;
    }
    p = Blend(p, d);
  }
}
void MeltDeformer::Snapshot(std::vector<float>& out) const {
  Deformer::Snapshot(out);
  out.insert(out.end(), {falloff, radius, top, bottom, verticalFrequency, verticalMagnitude, radialFrequency,
                         radialMagnitude});
}

void CurveDisplaceDeformer::Reflect(TypeBuilder<CurveDisplaceDeformer>& t) {
  t.Field<&CurveDisplaceDeformer::curve>("curve").Field<&CurveDisplaceDeformer::offset>("offset");
}
void CurveDisplaceDeformer::Deform(std::span<Vec3> points) const {
  if (factor == 0 || curve.keys.empty()) return;
  for (Vec3& p : points) p.y += factor * curve.Evaluate(p.x + offset);
}
void CurveDisplaceDeformer::Snapshot(std::vector<float>& out) const {
  Deformer::Snapshot(out);
  out.push_back(offset);
  SnapshotCurve(curve, out);
}

void CurveScaleDeformer::Reflect(TypeBuilder<CurveScaleDeformer>& t) {
  t.Field<&CurveScaleDeformer::curve>("curve")
      .Field<&CurveScaleDeformer::bias>("bias")
      .Field<&CurveScaleDeformer::offset>("offset");
}
void CurveScaleDeformer::Deform(std::span<Vec3> points) const {
  if (factor == 0) return;
  for (Vec3& p : points) {
    // An empty curve reads 1 here because the result is a factor: with bias 0 the shape is
    // unchanged.
    float s = bias + (curve.keys.empty() ? 1.0f : curve.Evaluate(p.y + offset));
    p = Blend(p, {p.x * s, p.y, p.z * s});
  }
}
void CurveScaleDeformer::Snapshot(std::vector<float>& out) const {
  Deformer::Snapshot(out);
  out.insert(out.end(), {bias, offset});
  SnapshotCurve(curve, out);
}

void LatheDisplaceDeformer::Reflect(TypeBuilder<LatheDisplaceDeformer>& t) {
  t.Field<&LatheDisplaceDeformer::curve>("curve")
      .Field<&LatheDisplaceDeformer::bias>("bias")
      .Field<&LatheDisplaceDeformer::offset>("offset");
}
void LatheDisplaceDeformer::Deform(std::span<Vec3> points) const {
  if (factor == 0) return;
  for (Vec3& p : points) {
    float r = std::sqrt(p.x * p.x + p.z * p.z);
    if (r < 1e-6f) continue;
    float add = bias + (curve.keys.empty() ? 0.0f : curve.Evaluate(p.y + offset));
    // Holding the new radius at 0 stops a large negative add from pushing the point out on the far
    // side: r = 0.5 with add = -0.8 ends on the axis.
    float s = std::max(r + add, 0.0f) / r;
    p = Blend(p, {p.x * s, p.y, p.z * s});
  }
}
void LatheDisplaceDeformer::Snapshot(std::vector<float>& out) const {
  Deformer::Snapshot(out);
  out.insert(out.end(), {bias, offset});
  SnapshotCurve(curve, out);
}

void RadialCurveDeformer::Reflect(TypeBuilder<RadialCurveDeformer>& t) {
  t.Field<&RadialCurveDeformer::curve>("curve")
      .Field<&RadialCurveDeformer::offset>("offset")
      .Field<&RadialCurveDeformer::falloff>("falloff");
}
void RadialCurveDeformer::SetFalloff(float v) { falloff = std::max(v, 0.0f); }
void RadialCurveDeformer::Deform(std::span<Vec3> points) const {
  if (factor == 0 || curve.keys.empty()) return;
  for (Vec3& p : points) {
    float r = std::sqrt(p.x * p.x + p.z * p.z);
    // The lift depends on r alone, so points on the axis need no guard; falloff 0 gives exp(0) =
    // 1, no fading.
    p.y += factor * curve.Evaluate(r + offset) * std::exp(-falloff * r);
  }
}
void RadialCurveDeformer::Snapshot(std::vector<float>& out) const {
  Deformer::Snapshot(out);
  out.insert(out.end(), {offset, falloff});
  SnapshotCurve(curve, out);
}

}  // namespace sm
