/*
 * Deformers that reshape points according to their height along +y or their distance from that
 * axis. The Deform methods share a pattern: leave early when there is nothing to do, work out a
 * full-strength position for a vertex, and mix it with the old one by factor. Points change in
 * place, and each result depends only on that vertex and the parameters, so stacked deformers see
 * the output of the one before. The bends share Curl, and twirl and twist share TurnAboutUp.
 */
#include "platform/services/deformers_axial.h"

#include <algorithm>
#include <cmath>

namespace sm {
namespace {

// Turns (x, z) about +y by `radians`, the engine's sense of a positive turn about up.
inline void TurnAboutUp(Vec3& p, float c, float s) {
  // Both results come from the old x and z, so neither is written until both are known. A quarter
  // turn (c = 0, s = 1) takes +z to +x.
  float x = p.x * c + p.z * s;
  float z = -p.x * s + p.z * c;
  p.x = x;
  p.z = z;
}

/// The curl shared by both bends: y measured from the pivot `base`; the part from `lo` to `hi` lies on the arc,
/// the rest continues along the arc's end tangent. Subdivided meshes list whole rings at one height, so the
/// sine and cosine of the last height are kept for the next vertex.
struct Curl {
  // k is the turn in radians per unit of height and r the signed radius 1/k, so k must not be 0;
  // both callers return early for tiny angles. lo and hi are measured from base.
  float base, lo, hi, k, r;
  float lastY = 0, s = 0, c = 1;
  bool primed = false;
  Curl(float base, float lo, float hi, float k) : base(base), lo(lo), hi(hi), k(k), r(1.0f / k) {}
  Vec3 operator()(const Vec3& p) {
    float y = p.y - base;
    float yc = std::clamp(y, lo, hi);
    // Compares the clamped height, so all vertices beyond the same end of the arc reuse one sine
    // and cosine too.
    if (!primed || yc != lastY) {
      SinCos(k * yc, s, c);
      lastY = yc;
      primed = true;
    }
    // For a 90 degree bend over a span of 1, r is 0.637: an axis point at height 1 lands at
    // (0.637, 0.637) from the pivot. Half a unit higher, extra carries it along the end tangent to
    // (1.137, 0.637).
    float rx = r - p.x;
    float extra = y - yc;
    return {r - rx * c + extra * s, base + rx * s + extra * c, p.z};
  }
};

}  // namespace

// ---- bend -------------------------------------------------------------------------------------------------------

void BendDeformer::Reflect(TypeBuilder<BendDeformer>& t) {
  t.Field<&BendDeformer::angle>("angle").Field<&BendDeformer::top>("top").Field<&BendDeformer::bottom>("bottom");
}
void BendDeformer::SetTop(float v) { top = std::max(v, bottom); }
void BendDeformer::SetBottom(float v) { bottom = std::min(v, top); }
void BendDeformer::Deform(std::span<Vec3> points) const {
  float span = top - bottom;
  if (!(span > 1e-6f) || std::abs(angle) < 1e-4f || factor == 0) return;
  // The pivot is the frame's origin, not bottom. With bounds of −0.5..0.5 and 90 degrees, the two
  // ends turn 45 degrees in opposite senses.
  Curl curl(0, bottom, top, angle * DEG2RAD / span);
  for (Vec3& p : points) p = Blend(p, curl(p));
}
// A value that Deform reads must be appended here as well, or changing it would not make the
// Deformable run a new pass.
void BendDeformer::Snapshot(std::vector<float>& out) const {
  Deformer::Snapshot(out);
  out.insert(out.end(), {angle, top, bottom});
}

void BoundedBendDeformer::Reflect(TypeBuilder<BoundedBendDeformer>& t) {
  t.Field<&BoundedBendDeformer::angle>("angle")
      .Field<&BoundedBendDeformer::top>("top")
      .Field<&BoundedBendDeformer::bottom>("bottom");
}
void BoundedBendDeformer::Deform(std::span<Vec3> points) const {
  float span = top - bottom;
  if (!(span > 1e-6f) || std::abs(angle) < 1e-4f || factor == 0) return;
  // Pivots at bottom, where the curl leaves points in place, so the skipped vertices below join
  // the bent part without a step.
  Curl curl(bottom, 0, span, angle * DEG2RAD / span);
  for (Vec3& p : points)
    if (p.y > bottom) p = Blend(p, curl(p));
}
void BoundedBendDeformer::Snapshot(std::vector<float>& out) const {
  Deformer::Snapshot(out);
  out.insert(out.end(), {angle, top, bottom});
}

// ---- bulge, radial skew, skew -----------------------------------------------------------------------------------

void BulgeDeformer::Reflect(TypeBuilder<BulgeDeformer>& t) {
  t.Field<&BulgeDeformer::magnitude>("magnitude")
      .Field<&BulgeDeformer::top>("top")
      .Field<&BulgeDeformer::bottom>("bottom");
}
void BulgeDeformer::SetTop(float v) { top = std::max(v, bottom); }
void BulgeDeformer::SetBottom(float v) { bottom = std::min(v, top); }
void BulgeDeformer::Deform(std::span<Vec3> points) const {
  if (!(top - bottom > 1e-6f) || factor == 0) return;
  for (Vec3& p : points) {
    if (p.y <= bottom || p.y >= top) continue;
    // The sine is 0 at both bounds, so the skipped vertices outside meet the bulge smoothly. At
    // mid-height a magnitude of 0.5 widens the section by 1.5.
    float s = 1 + magnitude * std::sin(PI * HeightShare(p.y, bottom, top));
    p = Blend(p, {p.x * s, p.y, p.z * s});
  }
}
void BulgeDeformer::Snapshot(std::vector<float>& out) const {
  Deformer::Snapshot(out);
  out.insert(out.end(), {magnitude, top, bottom});
}

void RadialSkewDeformer::Reflect(TypeBuilder<RadialSkewDeformer>& t) {
  t.Field<&RadialSkewDeformer::magnitude>("magnitude")
      .Field<&RadialSkewDeformer::top>("top")
      .Field<&RadialSkewDeformer::bottom>("bottom");
}
void RadialSkewDeformer::SetTop(float v) { top = std::max(v, bottom); }
void RadialSkewDeformer::SetBottom(float v) { bottom = std::min(v, top); }
void RadialSkewDeformer::Deform(std::span<Vec3> points) const {
  if (factor == 0) return;
  for (Vec3& p : points) {
    float r = std::sqrt(p.x * p.x + p.z * p.z);
    if (r < 1e-6f) continue;
    // Dividing by r makes the shift the same length at any radius: at x = 2, magnitude 1 and share
    // 0.5, push is 0.25 and x becomes 2.5. Points on the axis have no outward direction and are
    // skipped above.
    float push = magnitude * HeightShare(p.y, bottom, top) / r;
    p = Blend(p, {p.x + p.x * push, p.y, p.z + p.z * push});
  }
}
void RadialSkewDeformer::Snapshot(std::vector<float>& out) const {
  Deformer::Snapshot(out);
  out.insert(out.end(), {magnitude, top, bottom});
}

void SkewDeformer::Reflect(TypeBuilder<SkewDeformer>& t) {
  t.Field<&SkewDeformer::skew>("skew").Field<&SkewDeformer::top>("top").Field<&SkewDeformer::bottom>("bottom");
}
void SkewDeformer::SetTop(float v) { top = std::max(v, bottom); }
void SkewDeformer::SetBottom(float v) { bottom = std::min(v, top); }
void SkewDeformer::Deform(std::span<Vec3> points) const {
  if (factor == 0) return;
  // Only x changes, so factor can scale the shift directly, with the same result as Blend.
  for (Vec3& p : points) p.x += factor * skew * HeightShare(p.y, bottom, top);
}
void SkewDeformer::Snapshot(std::vector<float>& out) const {
  Deformer::Snapshot(out);
  out.insert(out.end(), {skew, top, bottom});
}

// ---- squash and stretch, taper ----------------------------------------------------------------------------------

void SquashAndStretchDeformer::Reflect(TypeBuilder<SquashAndStretchDeformer>& t) {
  t.Field<&SquashAndStretchDeformer::stretch>("stretch")
      .Field<&SquashAndStretchDeformer::curvature>("curvature")
      .Field<&SquashAndStretchDeformer::top>("top")
      .Field<&SquashAndStretchDeformer::bottom>("bottom");
}
void SquashAndStretchDeformer::SetCurvature(float v) { curvature = std::max(v, 0.0f); }
void SquashAndStretchDeformer::SetTop(float v) { top = std::max(v, bottom); }
void SquashAndStretchDeformer::SetBottom(float v) { bottom = std::min(v, top); }
void SquashAndStretchDeformer::Deform(std::span<Vec3> points) const {
  if (factor == 0) return;
  float s = std::max(1 + stretch, 0.01f);
  // Narrowing by 1/√s keeps the volume when curvature is 0: a stretch of 3 gives s = 4 and thin =
  // 0.5, and 4 × 0.5 × 0.5 = 1. The floor on s keeps the root above zero.
  float thin = 1 / std::sqrt(s);
  for (Vec3& p : points) {
    float side = thin;
    if (curvature != 0 && p.y > bottom && p.y < top) {
      float t = HeightShare(p.y, bottom, top);
      // The parabola 4t(1 − t) is 0 at the bounds and 1 midway, so the waist fades out at both
      // ends. With thin 0.5 and curvature 1, the middle narrows to 0.25.
      side *= 1 + curvature * 4 * t * (1 - t) * (thin - 1);
    }
    p = Blend(p, {p.x * side, bottom + (p.y - bottom) * s, p.z * side});
  }
}
void SquashAndStretchDeformer::Snapshot(std::vector<float>& out) const {
  Deformer::Snapshot(out);
  out.insert(out.end(), {stretch, curvature, top, bottom});
}

void TaperDeformer::Reflect(TypeBuilder<TaperDeformer>& t) {
  t.Field<&TaperDeformer::curvature>("curvature")
      .Field<&TaperDeformer::top>("top")
      .Field<&TaperDeformer::bottom>("bottom");
}
void TaperDeformer::SetTop(float v) { top = std::max(v, bottom); }
void TaperDeformer::SetBottom(float v) { bottom = std::min(v, top); }
void TaperDeformer::Deform(std::span<Vec3> points) const {
  if (factor == 0) return;
  HeightRange share(bottom, top);
  for (Vec3& p : points) {
    float t = share(p.y);
    // Runs from 1 at the bottom to 0 at the top, so vertices from top upwards collapse onto the
    // axis at full factor. Curvature 1 lifts the middle from 0.5 to 0.75.
    float s = (1 - t) + curvature * t * (1 - t);
    p = Blend(p, {p.x * s, p.y, p.z * s});
  }
}
void TaperDeformer::Snapshot(std::vector<float>& out) const {
  Deformer::Snapshot(out);
  out.insert(out.end(), {curvature, top, bottom});
}

// ---- twirl, twist -----------------------------------------------------------------------------------------------

void TwirlDeformer::Reflect(TypeBuilder<TwirlDeformer>& t) {
  t.Field<&TwirlDeformer::angle>("angle").Field<&TwirlDeformer::inner>("inner").Field<&TwirlDeformer::outer>("outer");
}
// The inner max keeps the upper limit from falling below 0, as std::clamp needs its limits in
// order even if outer was set negative.
void TwirlDeformer::SetInner(float v) { inner = std::clamp(v, 0.0f, std::max(outer, 0.0f)); }
void TwirlDeformer::SetOuter(float v) { outer = std::max(v, inner); }
void TwirlDeformer::Deform(std::span<Vec3> points) const {
  if (std::abs(angle) < 1e-4f || factor == 0) return;
  float band = outer - inner;
  for (Vec3& p : points) {
    float r = std::sqrt(p.x * p.x + p.z * p.z);
    float w;
    // Tested first, so when inner and outer meet the twirl becomes a sharp step instead of a
    // division by zero.
    if (r <= inner) w = 1;
    else if (r >= outer || !(band > 1e-6f)) w = 0;
    else {
      float u = (r - inner) / band;
      // Smoothstep falloff: with inner 1 and outer 3, a vertex at radius 2 has u = 0.5 and w =
      // 0.5, so it gets half the angle.
      w = 1 - u * u * (3 - 2 * u);
    }
    if (w == 0) continue;
    float s, c;
    SinCos(angle * DEG2RAD * w, s, c);
    Vec3 d = p;
    TurnAboutUp(d, c, s);
    // Blend moves along the straight chord, not the arc: for half a turn at factor 0.5 the vertex
    // lands on the axis.
    p = Blend(p, d);
  }
}
void TwirlDeformer::Snapshot(std::vector<float>& out) const {
  Deformer::Snapshot(out);
  out.insert(out.end(), {angle, inner, outer});
}

void TwistDeformer::Reflect(TypeBuilder<TwistDeformer>& t) {
  t.Field<&TwistDeformer::startAngle>("startAngle")
      .Field<&TwistDeformer::endAngle>("endAngle")
      .Field<&TwistDeformer::offset>("offset")
      .Field<&TwistDeformer::top>("top")
      .Field<&TwistDeformer::bottom>("bottom");
}
void TwistDeformer::SetTop(float v) { top = std::max(v, bottom); }
void TwistDeformer::SetBottom(float v) { bottom = std::min(v, top); }
void TwistDeformer::Deform(std::span<Vec3> points) const {
  if (factor == 0) return;
  if (std::abs(startAngle) < 1e-4f && std::abs(endAngle) < 1e-4f && std::abs(offset) < 1e-4f) return;
  HeightRange share(bottom, top);
  // offset turns both ends alike, so it drops out of the span. Start 0, end 90 and offset 10 give
  // 55 degrees at mid-height, and vertices beyond the bounds keep the end angles.
  const float a0 = (startAngle + offset) * DEG2RAD, span = (endAngle - startAngle) * DEG2RAD;
  for (Vec3& p : points) {
    float s, c;
    SinCos(a0 + span * share(p.y), s, c);
    Vec3 d = p;
    TurnAboutUp(d, c, s);
    p = Blend(p, d);
  }
}
void TwistDeformer::Snapshot(std::vector<float>& out) const {
  Deformer::Snapshot(out);
  out.insert(out.end(), {startAngle, endAngle, offset, top, bottom});
}

}  // namespace sm
