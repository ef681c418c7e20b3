#pragma once
/// Paths the tween engine moves objects along: a composite cubic Bezier from control points and a Catmull-Rom
/// spline through points. Both are walked at constant speed: Point(ratio) is the point at ratio x the path's length.
#include <span>
#include <vector>

#include "platform/core/math.h"

namespace sm {

class TweenPath {
 public:
  /// The point at `ratio` (clamped to 0..1) of the path's length; the origin for an empty path.
  [[nodiscard]] Vec3 Point(float ratio) const;
  /// Approximate arc length in world (or local) units.
  [[nodiscard]] float length() const { return cum_.empty() ? 0.0f : cum_.back(); }
  [[nodiscard]] bool empty() const { return pts_.empty(); }
  [[nodiscard]] int segmentCount() const { return segments_; }

 protected:
  enum class Kind : uint8_t { Bezier, Spline };
  TweenPath() = default;
  void Build();
  [[nodiscard]] Vec3 Eval(int segment, float u) const;

  static constexpr int SAMPLES = 24;  // arc-length samples per segment
  std::vector<Vec3> pts_;
  std::vector<float> cum_;  // cumulative length at each sample, SAMPLES * segments + 1 entries
  int segments_ = 0;
  Kind kind_ = Kind::Bezier;
};

/// Cubic Bezier segments from control points p0, c0, c1, p1, c2, c3, p2, ... (3k + 1 points; each segment starts
/// where the previous one ended). Fewer than 4 points give the straight line from the first to the last; points
/// beyond the last whole segment are ignored (with a log line).
class TweenBezier final : public TweenPath {
 public:
  explicit TweenBezier(std::span<const Vec3> controlPoints);
};

/// A smooth curve through every point (uniform Catmull-Rom; the ends continue straight on).
class TweenSpline final : public TweenPath {
 public:
  explicit TweenSpline(std::span<const Vec3> points);
};

}  // namespace sm
