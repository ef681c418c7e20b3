/*
 * Measures each frame how far the object stands from a stored sample point, and moves that point
 * once the distance exceeds the threshold.
 */
#include "PelluxRunTime/input/last_pos.h"

#include "platform/core/transform.h"

namespace sm {

void LastPos::Reflect(TypeBuilder<LastPos>& t) {
  t.Field<&LastPos::treashold>("treashold");
  t.Field<&LastPos::pos>("pos");
  t.Field<&LastPos::direction>("direction");
  t.Field<&LastPos::nonZeroDirection>("nonZeroDirection");
  t.Method<&LastPos::UpdateCurrentData>("UpdateCurrentData");
  t.Method<&LastPos::Reset>("Reset");
}

bool LastPos::isMoving() const { return double(glm::dot(direction, direction)) > 1e-15; }

float LastPos::delta() const { return math::Magnitude(direction); }

void LastPos::UpdateCurrentData() {
  direction = transform()->position() - pos;
  if (isMoving()) nonZeroDirection = direction;
}

void LastPos::Reset() {
  pos = transform()->position();
  direction = transform()->position() - pos;
}

// Otherwise the first Update would measure from whatever pos held, by default the world origin.
void LastPos::Start() { pos = transform()->position(); }

// With treashold 0.01 and steps of 0.004, delta reads 0.004, 0.008, 0.012; then the point moves
// and the next frame reads 0.004.
void LastPos::Update() {
  UpdateCurrentData();
  // `direction` keeps this frame's value even when the sample point moves on.
  if (delta() > treashold) pos = transform()->position();
}

}  // namespace sm
