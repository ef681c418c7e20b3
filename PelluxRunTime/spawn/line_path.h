#pragma once
/// LinePath: collects way points, draws them as a line and turns them into a straight-edged Bezier path along which
/// a position can then be animated (MoveAlongPath, then read currentPos / currentDiretion / currentRotation).
#include <vector>

#include "PelluxRunTime/tween/tween_id.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/services/vertex_path.h"
#include "platform/tween/tween_descr.h"

namespace sm {

class LineRenderer;
class PathComponent;

class LinePath final : public Component {
  SM_COMPONENT(LinePath, Component)
  static void Reflect(TypeBuilder<LinePath>& t);

  static constexpr EndOfPath EndStop = EndOfPath::Stop;

  Ref<LineRenderer> lineRenderer;  // draws the way points
  Ref<PathComponent> creator;      // receives the Bezier path
  std::vector<Vec3> wayPoints;     // world points, in order
  TweenID moveTween;               // the running movement
  float passedTime = 0;            // the movement's place as a 0..1 path time

  /// The creator's evaluated path (world space); an empty path without a creator.
  [[nodiscard]] const VertexPath& path() const;
  [[nodiscard]] int pointCount() const { return int(wayPoints.size()); }
  /// Point, direction and rotation of the path at `passedTime` (stop-at-end); the origin, +z and identity
  /// without a path.
  [[nodiscard]] Vec3 currentPos() const;
  [[nodiscard]] Vec3 currentDiretion() const;
  [[nodiscard]] Quat currentRotation() const;

  /// Appends a way point (world).
  void AddPos(Vec3 _pos);
  /// Removes every way point and hides the line.
  void Clear();
  /// Activates or deactivates the line renderer's object.
  void SetVisual(bool state);
  /// With two or more way points: the line draws exactly them, the creator gets an open path straight from point to
  /// point through them, and the line is shown. With fewer, nothing changes.
  void UpdatePath();
  /// A 0 to 1 value tween on this component (0.5 s unless the caller changes it) writing `passedTime`; held in
  /// `moveTween` (starting again cancels the last one).
  TweenDescr MoveAlongPath();
  /// Cancels the movement; `passedTime` keeps its last value.
  void CancelMovement();
};

}  // namespace sm
