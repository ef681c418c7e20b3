/*
 * Copies the positions of two transforms into the ends of a line shape on each update, converting
 * them from world space.
 */
#include "PelluxRunTime/spawn/shape_line.h"

#include "platform/core/transform.h"
#include "platform/render/shapes.h"

namespace sm {

void ShapeLine::Reflect(TypeBuilder<ShapeLine>& t) {
  t.Field<&ShapeLine::line>("line");
  t.Field<&ShapeLine::pointA>("pointA");
  t.Field<&ShapeLine::pointB>("pointB");
}

void ShapeLine::Update() {
  LineShape* l = line.get();
  if (!l) return;
  // The shape's points are in its own object's space.
  const Transform* space = l->transform();
  // An unset transform leaves its end of the line where it was.
  if (const Transform* a = pointA.get()) l->start = space->InverseTransformPoint(a->position());
  if (const Transform* b = pointB.get()) l->end = space->InverseTransformPoint(b->position());
}

}  // namespace sm
