/*
 * Copies the point and rotation of a LinePath onto its own object every frame while that line's
 * tween advances the time. Start must build the path before the first ride; with loop set, Update
 * begins another once the tween has ended.
 */
#include "PelluxRunTime/spawn/line_path_rider.h"

#include "PelluxRunTime/spawn/line_path.h"
#include "platform/core/transform.h"

namespace sm {

void LinePathRider::Reflect(TypeBuilder<LinePathRider>& t) {
  t.Field<&LinePathRider::linePath>("linePath");
  t.Field<&LinePathRider::duration>("duration");
  t.Field<&LinePathRider::loop>("loop");
}

void LinePathRider::Ride() {
  LinePath* line = linePath.get();
  if (!line || line->pointCount() < 2) return;
  // A duration of 0 or less becomes 2 seconds.
  line->MoveAlongPath().SetDuration(duration > 0 ? duration : 2.0f);
}

void LinePathRider::Start() {
  if (LinePath* line = linePath.get()) {
    line->UpdatePath();
    line->passedTime = 0;
  }
  Ride();
}

void LinePathRider::Update() {
  LinePath* line = linePath.get();
  if (!line || line->pointCount() < 2) return;
  // The pose is applied before the loop check, so the finished ride's last place is set before a
  // new one starts.
  transform()->SetPositionAndRotation(line->currentPos(), line->currentRotation());
  if (loop && line->moveTween.isNotTweening()) Ride();
}

}  // namespace sm
