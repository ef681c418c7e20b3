/*
 * Keeps a place on a path in two forms, distance and 0..1 time, and arranges child objects from
 * it. SetDistance, SetRatio and SnapToPath each fix one form, move the object there and derive the
 * other from the position reached. None of them lays out the children again: that takes
 * UpdateChildren or OnValidate, which start from the distance held at that moment.
 */
#include "PelluxRunTime/spawn/object_placer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"
#include "platform/services/path_component.h"

namespace sm {
namespace {

// Content can hold anything; a count is a whole number of places, 1 .. a million.
float WholeCount(float v) {
  // Checked before the clamp, because std::clamp passes NaN through and converting NaN to int is
  // undefined.
  if (!std::isfinite(v)) return 1;
  // 2.5 becomes 2 and 3.5 becomes 4; 0.4 rounds to 0 and is then raised to 1.
  float r = std::nearbyint(std::clamp(v, -1e6f, 1e6f));  // the default rounding mode: halves to even
  return std::max(1.0f, r);
}

}  // namespace

void ObjectPlacer::Reflect(TypeBuilder<ObjectPlacer>& t) {
  t.Field<&ObjectPlacer::pathSource>("pathSource");
  t.Field<&ObjectPlacer::updateChild>("updateChild");
  t.Field<&ObjectPlacer::distance>("distance");
  t.Field<&ObjectPlacer::ratio>("ratio");
  t.Field<&ObjectPlacer::positionOffset>("positionOffset");
  t.Field<&ObjectPlacer::angleOffset>("angleOffset");
  t.Field<&ObjectPlacer::gap>("gap");
  t.Field<&ObjectPlacer::count>("count");
  t.Method<&ObjectPlacer::SetDistance>("SetDistance");
  t.Method<&ObjectPlacer::SetRatio>("SetRatio");
  t.Method<&ObjectPlacer::SnapToPath>("SnapToPath");
  t.Method<&ObjectPlacer::UpdateChildren>("UpdateChildren");
  t.Method<&ObjectPlacer::OnValidate>("OnValidate");
}

const VertexPath* ObjectPlacer::path() const {
  const PathComponent* p = pathSource.get();
  return p ? &p->path() : nullptr;
}

void ObjectPlacer::ValidateCountToInt() {
  count = {WholeCount(count.x), WholeCount(count.y), WholeCount(count.z)};
}

void ObjectPlacer::OnValidate() {
  ValidateCountToInt();
  UpdateChildren();
}

void ObjectPlacer::SetDistance(float value) {
  const VertexPath* p = path();
  if (!p) return;
  // A value that is not finite counts as 0, so even positive infinity goes to the start of the
  // path and not to its end.
  distance = std::clamp(std::isfinite(value) ? value : 0.0f, 0.0f, p->length());
  PlaceByDistance();
}

void ObjectPlacer::SetRatio(float value) {
  if (!path()) return;
  ratio = math::Clamp01(std::isfinite(value) ? value : 0.0f);
  PlaceByRatio();
}

void ObjectPlacer::SnapToPath() {
  const VertexPath* p = path();
  if (!p) return;
  distance = p->GetClosestDistanceAlongPath(transform()->position());
  PlaceByDistance();
}

// Dereferences path() without a check; callers return early when there is no path. PlaceByRatio
// relies on the same.
void ObjectPlacer::PlaceByDistance() {
  const VertexPath& p = *path();
  Transform* tf = transform();
  tf->SetPositionAndRotation(p.GetPointAtDistance(distance, EndOfPath::Stop),
                             p.GetRotationAtDistance(distance, EndOfPath::Stop));
  ratio = p.GetClosestTimeOnPath(tf->position());
}

void ObjectPlacer::PlaceByRatio() {
  const VertexPath& p = *path();
  Transform* tf = transform();
  tf->SetPositionAndRotation(p.GetPointAtTime(ratio, EndOfPath::Stop), p.GetRotationAtTime(ratio, EndOfPath::Stop));
  distance = p.GetClosestDistanceAlongPath(tf->position());
}

void ObjectPlacer::UpdateChildren() {
  if (!updateChild) return;
  const VertexPath* p = path();
  if (!p) return;
  // Counts set from code skip ValidateCountToInt; the layout must still never divide by zero.
  const int cx = int(WholeCount(count.x)), cy = int(WholeCount(count.y)), cz = int(WholeCount(count.z));
  const float length = p->length();
  const Quat turn = rotationOffset();
  const std::vector<Transform*>& children = transform()->children();
  for (size_t n = 0; n < children.size(); ++n) {
    Transform* child = children[n];
    // With count (2, 3, 4), child 17 gets step 1, k 4, row 1 and column 1. Child 24 is one too
    // many: k is 6, row 0, and column 2 is capped to 1, so it shares the place of child 12.
    int i = int(n);
    int s = i % cz;
    // Steps beyond an end gather on it: with length 10, distance 8, gap.z 1 and no offset, four
    // steps lie at 8, 9, 10 and 10.
    float d = std::clamp(distance + positionOffset.z + gap.z * float(s), 0.0f, length);
    int k = i / cz;
    int row = k % cy;
    int column = std::min(k / cy, cx - 1);
    // The rotation must be set before the position, because TransformVector below turns the
    // sideways offset by the child's new rotation.
    child->SetRotation(p->GetRotationAtDistance(d, EndOfPath::Stop) * turn);
    Vec3 local(positionOffset.x + float(column) * gap.x, positionOffset.y + float(row) * gap.y, 0);
    child->SetPosition(p->GetPointAtDistance(d, EndOfPath::Stop) + child->TransformVector(local));
  }
}

}  // namespace sm
