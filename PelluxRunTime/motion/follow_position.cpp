/*
 * Keeps an object's position following a target by starting tweens and remembering their ids.
 * Enabling the component calls Follow, which cancels the remembered tweens and starts new ones
 * through StartOne; the movement itself is then the tween engine's work. The id list links the two
 * halves: a tween missing from it could not be cancelled from here.
 */
#include "PelluxRunTime/motion/follow_position.h"

#include "PelluxRunTime/tween/tween_ext.h"
#include "platform/core/object.h"
#include "platform/tween/tween_engine.h"

namespace sm {

void FollowPosition::Reflect(TypeBuilder<FollowPosition>& t) {
  t.Field<&FollowPosition::target>("target");
  t.Field<&FollowPosition::properties>("properties");
  t.Field<&FollowPosition::followType>("followType");
  t.Field<&FollowPosition::local>("local");
  t.Field<&FollowPosition::moveSpeed>("moveSpeed");
  t.Field<&FollowPosition::smoothTime>("smoothTime");
  t.Field<&FollowPosition::maxSpeed>("maxSpeed");
  t.Field<&FollowPosition::friction>("friction");
  t.Field<&FollowPosition::accelRate>("accelRate");
  t.Field<&FollowPosition::hitDamping>("hitDamping");
  t.Method<&FollowPosition::Follow>("Follow");
  t.Method<&FollowPosition::Cancel>("Cancel");
}

// True for 2 | 4 | 8 = 14; extra bits do not matter.
bool FollowPosition::hasAllProperties() const {
  return HasFlag(properties, Property::PositionX) && HasFlag(properties, Property::PositionY) &&
         HasFlag(properties, Property::PositionZ);
}

void FollowPosition::OnEnable() { Follow(); }

void FollowPosition::Cancel() {
  TweenEngine& e = TweenEngine::Of(world());
  for (int id : tweens) e.Cancel(id);
  tweens.clear();
}

// The live check comes before Cancel, so a call on an object that is not live changes nothing.
// Cancelling before starting keeps an old and a new tween from driving the same axis together.
// With no target, the old tweens still end and none replace them.
void FollowPosition::Follow() {
  if (!gameObject()->isLive()) return;
  Cancel();
  if (hasAllProperties()) {
    StartOne(int(local ? TweenProp::localPosition : TweenProp::position));
    return;
  }
  // Properties 10 (2 | 8) starts two independent tweens, one for X and one for Z, and leaves Y to
  // other code.
  if (HasFlag(properties, Property::PositionX)) StartOne(int(local ? TweenProp::localX : TweenProp::x));
  if (HasFlag(properties, Property::PositionY)) StartOne(int(local ? TweenProp::localY : TweenProp::y));
  if (HasFlag(properties, Property::PositionZ)) StartOne(int(local ? TweenProp::localZ : TweenProp::z));
}

// propValue is a TweenProp carried as an int, since the header does not include the tween types.
// The target is resolved here and handed over as a pointer, so assigning another target takes
// effect only at the next Follow.
void FollowPosition::StartOne(int propValue) {
  Transform* to = target.get();
  if (!to) return;
  TweenProp prop = TweenProp(propValue);
  TweenDescr d;
  switch (followType) {
    case Type::Damp: d = TweenExt::FollowDamp(transform(), to, prop, smoothTime, maxSpeed); break;
    case Type::Linear: d = TweenExt::FollowLinear(transform(), to, prop, moveSpeed); break;
    case Type::Spring:
      d = TweenExt::FollowSpring(transform(), to, prop, smoothTime, maxSpeed, friction, accelRate);
      break;
    case Type::BounceOut:
      d = TweenExt::FollowBounceOut(transform(), to, prop, smoothTime, maxSpeed, friction, accelRate, hitDamping);
      break;
  }
  // A start that found no free tween slot has nothing to cancel later.
  if (d.IsActive()) tweens.push_back(d.id());
}

}  // namespace sm
