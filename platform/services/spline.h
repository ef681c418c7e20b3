#pragma once
/// Spline: a smooth curve through nodes, each with a position, a direction and an up vector, for bending meshes
/// and placing things along a curve.
///
/// Between node i and node i+1 runs a cubic Bézier curve from node i's position, pulled toward node i's `direction`
/// (a point, not a vector: the outgoing handle) and arriving at node i+1 from the mirror of its direction through
/// its position. The up vector is blended along each curve. SetThroughPoints places the directions so the spline is
/// the uniform Catmull-Rom curve through the points. After editing `nodes` directly call RefreshCurves().
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sm {

struct SplineNode {
  Vec3 position{0, 0, 0};
  Vec3 direction{0, 0, 1};  // outgoing handle point
  Vec3 up{0, 1, 0};
  Vec2 scale{1, 1};  // cross-section scale of a mesh bent along the spline here (side, up)
  float roll = 0;    // degrees a bent mesh turns about the tangent here

  static void Reflect(RecordBuilder<SplineNode>& r) {
    r.Field<&SplineNode::position>("position");
    r.Field<&SplineNode::direction>("direction");
    r.Field<&SplineNode::up>("up");
    r.Field<&SplineNode::scale>("scale");
    r.Field<&SplineNode::roll>("roll");
  }
};

/// A point on the spline.
struct SplineSample {
  Vec3 location{0};
  Vec3 tangent{0, 0, 1};  // unit
  Vec3 up{0, 1, 0};       // unit, blended between the nodes' ups
  Vec2 scale{1, 1};       // blended between the nodes' scales
  float roll = 0;         // degrees, blended between the nodes' rolls
  float distance = 0;     // from the start of the spline
};

/// The point of the uniform Catmull-Rom curve between p1 and p2 at t (0..1), with p0 and p3 the outer neighbours.
[[nodiscard]] Vec3 CatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t);

class Spline final : public Component {
  SM_COMPONENT(Spline, Component)
  static void Reflect(TypeBuilder<Spline>& t);

  std::vector<SplineNode> nodes;  // at least 2 for a curve

  /// Replaces the nodes with a Catmull-Rom spline through `points` (ends extrapolated by reflection).
  void SetThroughPoints(const std::vector<Vec3>& points);
  void AddNode(const SplineNode& n);
  /// Removes node i (0..count-1); a spline keeps at least 2 nodes, so this refuses below that (returns false).
  bool RemoveNode(int i);
  /// Recomputes curve lengths after `nodes` changed.
  void RefreshCurves();

  [[nodiscard]] int curveCount() const { return nodes.size() < 2 ? 0 : int(nodes.size()) - 1; }
  [[nodiscard]] float length() const;
  /// The sample at t from 0 to curveCount(): the whole part picks the curve, the fraction runs along it.
  [[nodiscard]] SplineSample GetSample(float t) const;
  /// The sample `d` world units along the spline (clamped to 0..length).
  [[nodiscard]] SplineSample GetSampleAtDistance(float d) const;
  /// Unit tangent at t (as GetSample).
  [[nodiscard]] Vec3 GetTangent(float t) const { return GetSample(t).tangent; }

  void Awake() override { RefreshCurves(); }

 private:
  static constexpr int STEPS = 32;  // arc-length table entries per curve
  [[nodiscard]] SplineSample Sample(int curve, float t) const;
  [[nodiscard]] float DistanceAt(int curve, float t) const;
  // Per curve: STEPS + 1 cumulative lengths within the curve, and where the curve starts along the spline.
  std::vector<float> table_;
  std::vector<float> curveStart_;
  float length_ = 0;
  size_t refreshedNodes_ = 0;
};

}  // namespace sm
