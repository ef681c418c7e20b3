/*
 * Moves the object toward a point between two transforms with one spring per axis. Update rebuilds
 * that point from the current ends, so moving ends are followed, and velocitySpring carries the
 * motion between frames.
 */
#include "PelluxRunTime/motion/lerp_point.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/tween/follow.h"

namespace sm {

void LerpPoint::Reflect(TypeBuilder<LerpPoint>& t) {
  t.Field<&LerpPoint::startPos>("startPos");
  t.Field<&LerpPoint::endPos>("endPos");
  t.Field<&LerpPoint::lerpValue>("lerpValue");
  t.Field<&LerpPoint::lerpValue2>("lerpValue2");
  t.Field<&LerpPoint::updating>("updating");
}

float LerpPoint::maxY() const {
  if (!startPos || !endPos) return 0;
  return std::max(startPos->position().y, endPos->position().y);
}

float LerpPoint::minY() const {
  if (!startPos || !endPos) return 0;
  return std::min(startPos->position().y, endPos->position().y);
}

void LerpPoint::Update() {
  // An early return leaves velocitySpring as it was, so the motion resumes with the old speed.
  if (!updating || !startPos || !endPos) return;
  Vec3 a = startPos->position(), b = endPos->position();
  midPos = a + (b - a) * math::Clamp01(lerpValue);
  // This replaces the height from the line above. With ends at heights 0 and 10 and lerpValue2 at
  // 0.6, it is 10 + (0 - 10) * 0.6 = 4.
  midPos.y = maxY() + (minY() - maxY()) * math::Clamp01(lerpValue2);
  // The spring law of the follow tweens, with fixed tuning: smoothing time 1, no limit, friction 2, pull 0.5.
  FollowParams p;
  p.law = FollowLaw::Spring;
  p.smoothTime = 1;
  p.maxSpeed = -1;
  p.friction = 2;
  p.accelRate = 0.5f;
  float dt = world().clock().deltaTime;
  Transform* tf = transform();
  Vec3 pos = tf->position();
  for (int i = 0; i < 3; ++i) pos[i] = FollowStep(p, pos[i], midPos[i], velocitySpring[i], dt);
  tf->SetPosition(pos);
}

}  // namespace sm
