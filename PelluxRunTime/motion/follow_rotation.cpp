/*
 * Turns the object a little each frame toward a target's orientation. Update hands the same
 * angularVel to GameUtil::SmoothDamp every time, so each step picks up the speed left by the last.
 */
#include "PelluxRunTime/motion/follow_rotation.h"

#include "PelluxRunTime/motion/game_util.h"

namespace sm {

void FollowRotation::Reflect(TypeBuilder<FollowRotation>& t) {
  t.Field<&FollowRotation::target>("target");
  t.Field<&FollowRotation::smoothTime>("smoothTime");
  t.Field<&FollowRotation::maxSpeed>("maxSpeed");
  t.Field<&FollowRotation::angleOffset>("angleOffset");
}

void FollowRotation::Update() {
  const Transform* to = target.get();
  if (!to) return;
  // The offset stands on the right of the product, so it turns about the target's own axes, not
  // the world's.
  Quat goal = math::LookRotation(to->forward(), to->up()) * math::Euler(angleOffset);
  Transform* tf = transform();
  tf->SetRotation(GameUtil::SmoothDamp(tf->rotation(), goal, angularVel, smoothTime, maxSpeed));
}

}  // namespace sm
