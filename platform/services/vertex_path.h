#pragma once
/// VertexPath: a BezierPath evaluated into a polyline with arc lengths, for fast queries by distance or by time.
///
/// "Time" here is the fraction of the path's length (0 at the start, 1 at the end), so equal steps of time are equal
/// steps of distance. Vertices are placed where the curve bends by more than `maxAngleError` degrees (and at every
/// anchor), at least `minVertexSpacing` apart. Normals follow a rotation-minimising frame from the start, twisted by
/// the path's anchor and global normal angles; rotations look along the tangent with the normal as up.
/// Changed only by Rebuild.
#include <vector>

#include "platform/core/math.h"
#include "platform/services/bezier_path.h"

namespace sm {

/// What happens to distances and times beyond the ends.
enum class EndOfPath {
  Loop,     // wrap around to the start
  Reverse,  // bounce back and forth (ping-pong)
  Stop,     // clamp to the end points
};
template <>
struct EnumNames<EndOfPath> {
  static constexpr EnumItem items[] = {{"Loop", 0}, {"Reverse", 1}, {"Stop", 2}};
  static constexpr bool flags = false;
};

class VertexPath {
 public:
  VertexPath() = default;
  /// Evaluates `path`; `toWorld` maps the path's points (e.g. a transform's local-to-world matrix).
  explicit VertexPath(const BezierPath& path, float maxAngleError = 0.3f, float minVertexSpacing = 0.0f,
                      const Mat4& toWorld = Mat4(1.0f));
  /// Evaluates `path` again into this object, reusing its storage (no allocation once it has grown).
  void Rebuild(const BezierPath& path, float maxAngleError = 0.3f, float minVertexSpacing = 0.0f,
               const Mat4& toWorld = Mat4(1.0f));

  [[nodiscard]] float length() const { return length_; }
  [[nodiscard]] int numPoints() const { return int(points_.size()); }
  [[nodiscard]] bool isClosed() const { return closed_; }
  [[nodiscard]] const std::vector<Vec3>& points() const { return points_; }
  /// Distance along the path at each vertex.
  [[nodiscard]] const std::vector<float>& cumulativeLengths() const { return cumulative_; }

  [[nodiscard]] Vec3 GetPointAtDistance(float d, EndOfPath e = EndOfPath::Stop) const;
  [[nodiscard]] Vec3 GetPointAtTime(float t, EndOfPath e = EndOfPath::Stop) const;
  /// Unit tangent.
  [[nodiscard]] Vec3 GetDirectionAtDistance(float d, EndOfPath e = EndOfPath::Stop) const;
  [[nodiscard]] Vec3 GetDirectionAtTime(float t, EndOfPath e = EndOfPath::Stop) const;
  /// Unit normal (the path's "up").
  [[nodiscard]] Vec3 GetNormalAtDistance(float d, EndOfPath e = EndOfPath::Stop) const;
  [[nodiscard]] Quat GetRotationAtDistance(float d, EndOfPath e = EndOfPath::Stop) const;
  [[nodiscard]] Quat GetRotationAtTime(float t, EndOfPath e = EndOfPath::Stop) const;

  [[nodiscard]] Vec3 GetClosestPointOnPath(Vec3 p) const;
  [[nodiscard]] float GetClosestDistanceAlongPath(Vec3 p) const;
  [[nodiscard]] float GetClosestTimeOnPath(Vec3 p) const;

 private:
  struct Lookup {
    size_t i;  // vertex before
    float f;   // 0..1 toward vertex i + 1
  };
  [[nodiscard]] float ApplyEnd(float d, EndOfPath e) const;
  [[nodiscard]] Lookup Find(float d) const;
  void Add(Vec3 p, Vec3 tangent, float angle);

  std::vector<Vec3> points_, tangents_, normals_;
  std::vector<float> cumulative_, angles_;
  float length_ = 0;
  bool closed_ = false;
};

}  // namespace sm
