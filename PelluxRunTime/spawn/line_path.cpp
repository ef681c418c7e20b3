/*
 * Keeps world way points and one 0..1 time, and turns them into a visible line and a path to
 * sample. Points are added first, UpdatePath then builds line and path from them, and
 * MoveAlongPath animates the time. The tween writes nothing but passedTime, so whoever wants to
 * follow the movement has to read the current position and rotation each frame.
 */
#include "PelluxRunTime/spawn/line_path.h"

#include "PelluxRunTime/tween/tween_ext.h"
#include "platform/core/object.h"
#include "platform/render/line_renderer.h"
#include "platform/services/path_component.h"

namespace sm {

void LinePath::Reflect(TypeBuilder<LinePath>& t) {
  t.Field<&LinePath::lineRenderer>("lineRenderer");
  t.Field<&LinePath::creator>("creator");
  t.Field<&LinePath::wayPoints>("wayPoints");
  t.Field<&LinePath::passedTime>("passedTime");
  t.Method<&LinePath::Clear>("Clear");
  t.Method<&LinePath::SetVisual>("SetVisual");
  t.Method<&LinePath::UpdatePath>("UpdatePath");
  t.Method<&LinePath::CancelMovement>("CancelMovement");
}

// Returns a reference, so the fallback is a static empty path that outlives the call.
const VertexPath& LinePath::path() const {
  static const VertexPath empty;
  const PathComponent* c = creator.get();
  return c ? c->path() : empty;
}

Vec3 LinePath::currentPos() const { return path().GetPointAtTime(passedTime, EndStop); }

// An empty path has no vertex to take a direction from, so the point count is checked before the
// path is asked.
Vec3 LinePath::currentDiretion() const {
  const VertexPath& p = path();
  return p.numPoints() > 0 ? p.GetDirectionAtTime(passedTime, EndStop) : Vec3(0, 0, 1);
}

Quat LinePath::currentRotation() const {
  const VertexPath& p = path();
  return p.numPoints() > 0 ? p.GetRotationAtTime(passedTime, EndStop) : Quat(1, 0, 0, 0);
}

void LinePath::AddPos(Vec3 _pos) { wayPoints.push_back(_pos); }

void LinePath::Clear() {
  wayPoints.clear();
  SetVisual(false);
}

void LinePath::SetVisual(bool state) {
  if (LineRenderer* l = lineRenderer.get()) l->gameObject()->SetActive(state);
}

void LinePath::UpdatePath() {
  // A single point gives no segment. Returning here leaves the previous line, path and visibility
  // as they were.
  if (wayPoints.size() < 2) return;
  if (LineRenderer* l = lineRenderer.get()) {
    l->useWorldSpace = true;
    l->SetPositions(wayPoints);
  }
  if (PathComponent* c = creator.get()) {
    // The path lives in its object's space; the way points are world points.
    std::vector<Vec3> local(wayPoints.size());
    for (size_t i = 0; i < wayPoints.size(); ++i) local[i] = c->transform()->InverseTransformPoint(wayPoints[i]);
    c->SetBezierPath(BezierPath(local, false, 0.0f));
  }
  SetVisual(true);
}

// The callback holds a Ref instead of this, so an update that arrives after the component is gone
// does nothing. The descriptor is returned so that the caller can still set the duration, as
// LinePathRider does.
TweenDescr LinePath::MoveAlongPath() {
  Ref<LinePath> self = this;
  return TweenExt::setTweenId(TweenExt::Tween(this, 0.0f, 1.0f).SetOnUpdate([self](float v) {
    if (LinePath* p = self.get()) p->passedTime = v;
  }),
                              moveTween);
}

void LinePath::CancelMovement() { moveTween.Cancel(); }

}  // namespace sm
