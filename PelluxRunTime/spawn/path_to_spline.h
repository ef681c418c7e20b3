#pragma once
/// PathToSpline: copies the anchors of a Bezier path into the nodes of the Spline on the same object, so that a mesh
/// bent along the spline (CurveMesh) follows a path edited with the path tools. Runs at every path update.
///
/// Node i takes anchor i's position, its outgoing control point as direction (the last anchor: its mirror of the
/// incoming one) and an up of (cos a, sin a, 0) for a = the anchor's normal angle plus the path's global normals
/// angle. The path's control points are switched to mirrored, which the spline's curves need to match the path.
#include "platform/core/math.h"
#include "platform/services/path_scene_tool.h"

namespace sm {

class BezierPath;
class Spline;
struct SplineNode;

class PathToSpline final : public PathSceneTool {
  SM_COMPONENT(PathToSpline, PathSceneTool)

  /// The spline on this object, or nullptr.
  [[nodiscard]] Spline* spline() const;
  /// Its nodes; nullptr without a spline.
  [[nodiscard]] std::vector<SplineNode>* splineNodes() const;
  /// The path's Bezier path; nullptr without a path.
  [[nodiscard]] BezierPath* bezierPath() const;

  /// (cos a, sin a, 0) for `angDegree` = a in degrees.
  [[nodiscard]] static Vec3 AngToDir(float angDegree);

  /// The conversion; nothing without a path or a spline.
  void PathUpdated() override;
};

}  // namespace sm
