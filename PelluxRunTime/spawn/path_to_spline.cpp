/*
 * Feeds a spline from an edited Bezier path: PathUpdated finds both components, rewrites one
 * spline node per path anchor and then has the spline rebuild its curves. Nodes are updated in
 * place, so repeated updates reuse the existing list.
 */
#include "PelluxRunTime/spawn/path_to_spline.h"

#include <cmath>

#include "platform/core/object.h"
#include "platform/services/bezier_path.h"
#include "platform/services/path_component.h"
#include "platform/services/spline.h"

namespace sm {

Spline* PathToSpline::spline() const { return gameObject()->GetComponent<Spline>(); }

std::vector<SplineNode>* PathToSpline::splineNodes() const {
  Spline* s = spline();
  return s ? &s->nodes : nullptr;
}

BezierPath* PathToSpline::bezierPath() const {
  PathComponent* p = pathSource.get();
  return p ? &p->bezierPath() : nullptr;
}

Vec3 PathToSpline::AngToDir(float angDegree) {
  float a = glm::radians(angDegree);
  return {std::cos(a), std::sin(a), 0};
}

void PathToSpline::PathUpdated() {
  PathComponent* path = ResolvePath();
  Spline* s = spline();
  if (!path || !s) return;
  BezierPath& bezier = path->bezierPath();
  bezier.SetControlMode(ControlMode::Mirrored);
  const int anchors = bezier.numAnchors();
  std::vector<SplineNode>& nodes = s->nodes;
  // Surplus nodes go first; missing ones are appended in the loop, so the list ends with exactly
  // one node per anchor.
  if (int(nodes.size()) > anchors) nodes.resize(size_t(anchors));
  for (int i = 0; i < anchors; ++i) {
    Vec3 position, direction;
    if (i < bezier.numSegments()) {
      auto seg = bezier.GetPointsInSegment(i);
      position = seg[0];
      // The direction is a control point's position, not a unit vector.
      direction = seg[1];
    } else {
      // The last anchor of an open path has no outgoing segment: mirror its incoming control.
      auto seg = bezier.GetPointsInSegment(bezier.numSegments() - 1);
      position = seg[3];
      // With the anchor at x = 4 and its incoming control at x = 3, the direction lands at x = 5.
      direction = seg[3] + (seg[3] - seg[2]);
    }
    // Wraps whole turns: 350 + 20 gives 10 degrees.
    float angle = std::fmod(bezier.GetAnchorNormalAngle(i) + bezier.globalNormalsAngle(), 360.0f);
    while (int(nodes.size()) < i + 1) nodes.push_back(SplineNode{Vec3(0.0f), Vec3(1.0f), Vec3(0, 1, 0)});
    SplineNode& n = nodes[size_t(i)];
    n.position = position;
    n.direction = direction;
    n.up = AngToDir(angle);
  }
  s->RefreshCurves();
}

}  // namespace sm
