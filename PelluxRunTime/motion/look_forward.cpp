/*
 * Eases the object's rotation toward its travel direction on each Update, with angularVel carrying
 * the damping state from one call to the next.
 */
#include "PelluxRunTime/motion/look_forward.h"

#include "PelluxRunTime/input/last_pos.h"
#include "PelluxRunTime/motion/game_util.h"
#include "platform/core/object.h"

namespace sm {

void LookForward::Reflect(TypeBuilder<LookForward>& t) {
  t.Field<&LookForward::lastPos>("lastPos");
  t.Field<&LookForward::smoothTime>("smoothTime");
  t.Field<&LookForward::maxSpeed>("maxSpeed");
  t.Field<&LookForward::angleOffset>("angleOffset");
}

void LookForward::Awake() { lastPos = GameUtil::GetOrAddComponent<LastPos>(*gameObject()); }

void LookForward::Update() {
  const LastPos* lp = lastPos.get();
  // Written as !(x > limit) so that a NaN direction returns too; the limit is squared, about 3e-8
  // in length.
  if (!lp || !(math::SqrMagnitude(lp->direction) > 1e-15f)) return;
  Quat goal = math::LookRotation(lp->nonZeroDirection, math::UP) * math::Euler(angleOffset);
  Transform* tf = transform();
  tf->SetRotation(GameUtil::SmoothDamp(tf->rotation(), goal, angularVel, smoothTime, maxSpeed));
}

}  // namespace sm
