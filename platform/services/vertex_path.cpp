/*
 * Samples a Bezier path into vertices with tangents, normals, twist angles and running arc
 * lengths, then answers queries by interpolating between neighbouring vertices. Rebuild does the
 * filling: it appends vertices through Add, then derives the normals in a second pass once all
 * tangents are known. A distance query goes through ApplyEnd, which folds the distance into
 * 0..length_, and then Find, which yields a segment and a fraction; time queries multiply by
 * length_ first. Closest-point queries go the other way, from a position to a distance.
 */
#include "platform/services/vertex_path.h"

#include <algorithm>
#include <cmath>

namespace sm {

// Appends one entry to each array except normals_, so index i means the same vertex in all of
// them. length_ grows before it is stored, so cumulative_ starts at 0 and its last entry equals
// length_.
void VertexPath::Add(Vec3 p, Vec3 tangent, float angle) {
  if (!points_.empty()) length_ += math::Magnitude(p - points_.back());
  points_.push_back(p);
  Vec3 t = math::SafeNormalize(tangent);
  // A zero derivative, as when a control point coincides with its anchor, has no direction; the
  // previous tangent stands in so that the frame steps still get a usable one.
  if (t == Vec3(0)) t = tangents_.empty() ? math::FORWARD : tangents_.back();
  tangents_.push_back(t);
  cumulative_.push_back(length_);
  angles_.push_back(angle);
}

VertexPath::VertexPath(const BezierPath& path, float maxAngleError, float minVertexSpacing, const Mat4& toWorld) {
  Rebuild(path, maxAngleError, minVertexSpacing, toWorld);
}

void VertexPath::Rebuild(const BezierPath& path, float maxAngleError, float minVertexSpacing, const Mat4& toWorld) {
  points_.clear();
  tangents_.clear();
  normals_.clear();
  cumulative_.clear();
  angles_.clear();
  length_ = 0;
  closed_ = path.isClosed();
  auto world = [&](Vec3 p) { return Vec3(toWorld * Vec4(p, 1)); };
  // w = 0 keeps the matrix's translation out of directions.
  auto worldDir = [&](Vec3 d) { return Vec3(toWorld * Vec4(d, 0)); };
  // Non-finite limits are replaced because a NaN would make the vertex test below false and drop
  // every vertex between anchors.
  maxAngleError = std::isfinite(maxAngleError) ? std::max(maxAngleError, 0.0f) : 0.3f;
  minVertexSpacing = std::isfinite(minVertexSpacing) ? std::max(minVertexSpacing, 0.0f) : 0.0f;
  const int segments = path.numSegments();
  const float global = path.globalNormalsAngle();
  auto angleAt = [&](int s, float t) {
    float a0 = path.GetAnchorNormalAngle(s);
    // The last segment of a closed path ends on anchor 0: with 4 segments, segment 3 blends from
    // angle 3 back to angle 0.
    float a1 = path.GetAnchorNormalAngle(closed_ && s + 1 == segments ? 0 : s + 1);
    return global + a0 + (a1 - a0) * t;
  };

  Add(world(path.EvaluateSegment(0, 0)), worldDir(path.SegmentDerivative(0, 0)), angleAt(0, 0));
  for (int s = 0; s < segments; ++s) {
    auto p = path.GetPointsInSegment(s);
    // Enough sub-steps that the chord error is small next to the control net's size.
    float net = math::Magnitude(p[1] - p[0]) + math::Magnitude(p[2] - p[1]) + math::Magnitude(p[3] - p[2]);
    // A net of length 3.2 gives 32 steps. The net is measured before toWorld, so a scale in the
    // matrix does not change the count.
    int steps = std::clamp(int(std::ceil(net * 10)), 10, 2000);
    for (int k = 1; k <= steps; ++k) {
      float t = float(k) / float(steps);
      Vec3 q = world(path.EvaluateSegment(s, t));
      if (k == steps) {
        // A segment's end is kept whatever the bend, unless it lies on the previous vertex and
        // would add an empty span. The size test gives even a path shrunk to one point a second
        // vertex, which the queries need to read i + 1.
        if (math::Magnitude(q - points_.back()) > 1e-7f || points_.size() == 1)
          Add(q, worldDir(path.SegmentDerivative(s, 1)), angleAt(s, 1));
        break;
      }
      Vec3 next = world(path.EvaluateSegment(s, float(k + 1) / float(steps)));
      // The bend is measured from the last kept vertex, not the last sample, so a gentle curve
      // adds up over several steps until it passes the limit.
      float bend = math::Angle(q - points_.back(), next - q);
      if (bend > maxAngleError && math::Magnitude(q - points_.back()) >= minVertexSpacing)
        Add(q, worldDir(path.SegmentDerivative(s, t)), angleAt(s, t));
    }
  }

  // Rotation-minimising normals (double reflection), started from the up direction closest to world up.
  normals_.resize(points_.size());
  Vec3 up = math::UP - tangents_[0] * glm::dot(math::UP, tangents_[0]);
  // On a start along world up nothing is left after the projection, so forward supplies the first
  // normal.
  if (math::SqrMagnitude(up) < 1e-8f) up = math::FORWARD - tangents_[0] * glm::dot(math::FORWARD, tangents_[0]);
  normals_[0] = math::SafeNormalize(up);
  for (size_t i = 1; i < points_.size(); ++i) {
    Vec3 v1 = points_[i] - points_[i - 1];
    float c1 = glm::dot(v1, v1);
    // Coincident vertices give no plane to reflect in and would divide by about zero, so the
    // normal carries over.
    if (c1 < 1e-12f) {
      normals_[i] = normals_[i - 1];
      continue;
    }
    // The first reflection, in the plane halfway between the two vertices, carries normal and
    // tangent across. The second turns the reflected tangent onto the real one and takes the
    // normal with it; it is skipped when the two already agree.
    Vec3 rL = normals_[i - 1] - v1 * (2 / c1 * glm::dot(v1, normals_[i - 1]));
    Vec3 tL = tangents_[i - 1] - v1 * (2 / c1 * glm::dot(v1, tangents_[i - 1]));
    Vec3 v2 = tangents_[i] - tL;
    float c2 = glm::dot(v2, v2);
    Vec3 n = c2 < 1e-12f ? rL : rL - v2 * (2 / c2 * glm::dot(v2, rL));
    normals_[i] = math::SafeNormalize(n - tangents_[i] * glm::dot(n, tangents_[i]));
  }
  // Twist is applied after the whole frame is propagated; inside the loop above, each vertex's
  // angle would be passed on and add up along the path.
  for (size_t i = 0; i < points_.size(); ++i)
    if (angles_[i] != 0) normals_[i] = math::AngleAxis(angles_[i], tangents_[i]) * normals_[i];
}

// With length 10, a distance of -3 gives 7 for Loop, 3 for Reverse and 0 for Stop; 13 gives 3, 7
// and 10. Loop maps exactly 10 to 0.
float VertexPath::ApplyEnd(float d, EndOfPath e) const {
  if (length_ <= 0 || !std::isfinite(d)) return 0;
  switch (e) {
    case EndOfPath::Loop: {
      float m = std::fmod(d, length_);
      return m < 0 ? m + length_ : m;
    }
    case EndOfPath::Reverse: {
      float m = std::fmod(d, 2 * length_);
      if (m < 0) m += 2 * length_;
      return m > length_ ? 2 * length_ - m : m;
    }
    case EndOfPath::Stop:
      break;
  }
  return std::clamp(d, 0.0f, length_);
}

// Finds the last vertex at or before d, held to size - 2 so that i + 1 exists. With cumulative
// lengths 0, 4, 10, d = 7 gives {1, 0.5} and d = 10 gives {1, 1}.
VertexPath::Lookup VertexPath::Find(float d) const {
  if (points_.size() < 2) return {0, 0};
  auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), d);
  size_t i = it == cumulative_.begin() ? 0 : size_t(it - cumulative_.begin()) - 1;
  i = std::min(i, points_.size() - 2);
  float span = cumulative_[i + 1] - cumulative_[i];
  float f = span > 0 ? math::Clamp01((d - cumulative_[i]) / span) : 0.0f;
  return {i, f};
}

Vec3 VertexPath::GetPointAtDistance(float d, EndOfPath e) const {
  if (points_.empty()) return Vec3(0);
  Lookup l = Find(ApplyEnd(d, e));
  if (points_.size() < 2) return points_[0];
  return points_[l.i] + (points_[l.i + 1] - points_[l.i]) * l.f;
}

Vec3 VertexPath::GetPointAtTime(float t, EndOfPath e) const { return GetPointAtDistance(t * length_, e); }

Vec3 VertexPath::GetDirectionAtDistance(float d, EndOfPath e) const {
  if (points_.size() < 2) return math::FORWARD;
  Lookup l = Find(ApplyEnd(d, e));
  Vec3 t = math::SafeNormalize(tangents_[l.i] + (tangents_[l.i + 1] - tangents_[l.i]) * l.f);
  // Opposite tangents can cancel halfway between vertices; the vertex before then supplies the
  // direction.
  return t == Vec3(0) ? tangents_[l.i] : t;
}

Vec3 VertexPath::GetDirectionAtTime(float t, EndOfPath e) const { return GetDirectionAtDistance(t * length_, e); }

Vec3 VertexPath::GetNormalAtDistance(float d, EndOfPath e) const {
  if (points_.size() < 2) return math::UP;
  Lookup l = Find(ApplyEnd(d, e));
  Vec3 n = math::SafeNormalize(normals_[l.i] + (normals_[l.i + 1] - normals_[l.i]) * l.f);
  return n == Vec3(0) ? normals_[l.i] : n;
}

Quat VertexPath::GetRotationAtDistance(float d, EndOfPath e) const {
  return math::LookRotation(GetDirectionAtDistance(d, e), GetNormalAtDistance(d, e));
}

Quat VertexPath::GetRotationAtTime(float t, EndOfPath e) const { return GetRotationAtDistance(t * length_, e); }

// Projects p onto each segment, with the fraction clamped to the segment's ends, and turns the
// nearest hit into a distance. The strict comparison keeps the earliest segment on a tie.
float VertexPath::GetClosestDistanceAlongPath(Vec3 p) const {
  if (points_.size() < 2) return 0;
  float best = INFINITY, bestD = 0;
  for (size_t i = 0; i + 1 < points_.size(); ++i) {
    Vec3 a = points_[i], ab = points_[i + 1] - a;
    float len2 = glm::dot(ab, ab);
    float f = len2 > 0 ? math::Clamp01(glm::dot(p - a, ab) / len2) : 0.0f;
    float dist2 = math::SqrMagnitude(a + ab * f - p);
    if (dist2 < best) {
      best = dist2;
      bestD = cumulative_[i] + (cumulative_[i + 1] - cumulative_[i]) * f;
    }
  }
  return bestD;
}

Vec3 VertexPath::GetClosestPointOnPath(Vec3 p) const { return GetPointAtDistance(GetClosestDistanceAlongPath(p)); }

float VertexPath::GetClosestTimeOnPath(Vec3 p) const {
  return length_ > 0 ? GetClosestDistanceAlongPath(p) / length_ : 0.0f;
}

}  // namespace sm
