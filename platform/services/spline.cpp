/*
 * Evaluates a chain of cubic Bézier curves between nodes, by curve parameter or by distance.
 * Sample computes a point directly from two neighbouring nodes, while RefreshCurves measures each
 * curve in short chords and stores the running lengths. GetSample reads those tables to report a
 * distance, and GetSampleAtDistance searches them to turn a distance back into a parameter. The
 * tables must therefore be refreshed after each change to the nodes, as the editing methods here
 * do themselves.
 */
#include "platform/services/spline.h"

#include <algorithm>
#include <cmath>

namespace sm {
namespace {

Vec3 Bez(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
  float u = 1 - t;
  return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}
Vec3 BezD(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
  float u = 1 - t;
  return (p1 - p0) * (3 * u * u) + (p2 - p1) * (6 * u * t) + (p3 - p2) * (3 * t * t);
}

}  // namespace

Vec3 CatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
  // At t = 0 the terms leave p1 and at t = 1 they leave p2; p0 and p3 only shape the tangents.
  float t2 = t * t, t3 = t2 * t;
  return 0.5f * ((2.0f * p1) + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

void Spline::Reflect(TypeBuilder<Spline>& t) {
  t.Field<&Spline::nodes>("nodes");
  t.Method<&Spline::RefreshCurves>("RefreshCurves");
}

void Spline::SetThroughPoints(const std::vector<Vec3>& points) {
  nodes.clear();
  size_t n = points.size();
  for (size_t i = 0; i < n; ++i) {
    // Phantom neighbours at the ends mirror the inner ones, the usual way to end a Catmull-Rom chain.
    Vec3 prev = i > 0 ? points[i - 1] : (n > 1 ? 2.0f * points[0] - points[1] : points[0]);
    Vec3 next = i + 1 < n ? points[i + 1] : (n > 1 ? 2.0f * points[n - 1] - points[n - 2] : points[0]);
    SplineNode node;
    node.position = points[i];
    // The Bézier handle of a uniform Catmull-Rom curve sits a sixth of the neighbour chord ahead.
    node.direction = points[i] + (next - prev) / 6.0f;
    nodes.push_back(node);
  }
  RefreshCurves();
}

void Spline::AddNode(const SplineNode& n) {
  nodes.push_back(n);
  RefreshCurves();
}

bool Spline::RemoveNode(int i) {
  if (i < 0 || i >= int(nodes.size()) || nodes.size() <= 2) return false;
  nodes.erase(nodes.begin() + i);
  RefreshCurves();
  return true;
}

SplineSample Spline::Sample(int c, float t) const {
  const SplineNode& a = nodes[size_t(c)];
  const SplineNode& b = nodes[size_t(c) + 1];
  // The incoming handle mirrors the next node's outgoing one: position 6 and direction 8 give 4,
  // which keeps the tangent continuous through the node.
  Vec3 p0 = a.position, p1 = a.direction, p2 = 2.0f * b.position - b.direction, p3 = b.position;
  SplineSample s;
  s.location = Bez(p0, p1, p2, p3, t);
  Vec3 d = math::SafeNormalize(BezD(p0, p1, p2, p3, t));
  // The derivative vanishes at a node whose handle lies on it; the chord then gives the direction.
  s.tangent = d == Vec3(0) ? math::SafeNormalize(p3 - p0) : d;
  Vec3 up = math::SafeNormalize(a.up + (b.up - a.up) * t);
  s.up = up == Vec3(0) ? math::UP : up;
  s.scale = a.scale + (b.scale - a.scale) * t;
  s.roll = a.roll + (b.roll - a.roll) * t;
  return s;
}

void Spline::RefreshCurves() {
  int curves = curveCount();
  // Each row starts with 0 at the curve's own start, and curveStart_ has one extra entry for the
  // total length.
  table_.assign(size_t(curves) * (STEPS + 1), 0.0f);
  curveStart_.assign(size_t(curves) + 1, 0.0f);
  float total = 0;
  for (int c = 0; c < curves; ++c) {
    float* row = &table_[size_t(c) * (STEPS + 1)];
    Vec3 prev = nodes[size_t(c)].position;
    curveStart_[size_t(c)] = total;
    for (int k = 1; k <= STEPS; ++k) {
      Vec3 p = Sample(c, float(k) / STEPS).location;
      row[k] = row[k - 1] + math::Magnitude(p - prev);
      prev = p;
    }
    total += row[STEPS];
  }
  curveStart_[size_t(curves)] = total;
  length_ = total;
  refreshedNodes_ = nodes.size();
}

float Spline::length() const { return length_; }

float Spline::DistanceAt(int c, float t) const {
  const float* row = &table_[size_t(c) * (STEPS + 1)];
  float x = math::Clamp01(t) * STEPS;
  int k = std::min(int(x), STEPS - 1);
  return curveStart_[size_t(c)] + row[k] + (row[k + 1] - row[k]) * (x - float(k));
}

SplineSample Spline::GetSample(float t) const {
  int curves = curveCount();
  // Only the number of nodes is compared. Moving a node without RefreshCurves passes this test and
  // leaves the old lengths in use.
  if (curves == 0 || refreshedNodes_ != nodes.size()) {
    SplineSample s;
    if (!nodes.empty()) s.location = nodes[0].position;
    return s;
  }
  t = std::isfinite(t) ? std::clamp(t, 0.0f, float(curves)) : 0.0f;
  // The end belongs to the last curve: with 2 curves, t = 2 gives curve 1 at fraction 1.
  int c = std::min(int(t), curves - 1);
  SplineSample s = Sample(c, t - float(c));
  s.distance = DistanceAt(c, t - float(c));
  return s;
}

SplineSample Spline::GetSampleAtDistance(float d) const {
  int curves = curveCount();
  if (curves == 0 || refreshedNodes_ != nodes.size()) return GetSample(0);
  d = std::isfinite(d) ? std::clamp(d, 0.0f, length_) : 0.0f;
  // Finds the last curve starting at or before d. Leaving out the final total keeps d = length on
  // the last curve.
  int c = int(std::upper_bound(curveStart_.begin(), curveStart_.end() - 1, d) - curveStart_.begin()) - 1;
  c = std::clamp(c, 0, curves - 1);
  const float* row = &table_[size_t(c) * (STEPS + 1)];
  float local = d - curveStart_[size_t(c)];
  int k = int(std::upper_bound(row, row + STEPS + 1, local) - row) - 1;
  k = std::clamp(k, 0, STEPS - 1);
  float span = row[k + 1] - row[k];
  // Interpolates within the chord; a chord without length would otherwise divide by zero.
  float f = span > 0 ? (local - row[k]) / span : 0.0f;
  float t = (float(k) + math::Clamp01(f)) / STEPS;
  SplineSample s = Sample(c, t);
  s.distance = d;
  return s;
}

}  // namespace sm
