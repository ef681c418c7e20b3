/*
 * Offers short static calls over the tween engine. A starter finds the engine of the world its
 * object lives in, forwards the request and returns the descriptor, or an empty one when the
 * transform or component is null. The descriptor functions further down take such a descriptor,
 * adjust its timing, ends or owner and hand it back, so calls can be chained. Nothing is stored
 * here: running tweens belong to the engine, and a TweenID is kept by the caller.
 */
#include "PelluxRunTime/tween/tween_ext.h"

#include "platform/core/world.h"
#include "platform/tween/tween_engine.h"
#include "platform/tween/tween_hooks.h"

namespace sm {
namespace {

/// The engine of the world `tf` lives in (created on first use).
TweenEngine* EngineFor(const Transform* tf) { return tf ? &TweenEngine::Of(tf->gameObject()->world()) : nullptr; }
// Unlike the transform version, a null object is accepted: the tween then runs on the current
// world's engine without an owner.
TweenEngine* EngineFor(const Object* o) { return o ? &TweenEngine::Of(o->world()) : TweenEngine::CurrentOrCreate(); }

// Works on its own copy of the vector, so the result has to be written back by the caller.
Vec3 WithAxis(Vec3 v, int axis, float value) {
  v[axis] = value;
  return v;
}

}  // namespace

// ---- transform starters ---------------------------------------------------------------------------------------

TweenDescr TweenExt::TweenPos(Transform* tf, Vec3 to, float time) {
  TweenEngine* e = EngineFor(tf);
  // The null engine stands for a null transform; the other starters use the same test.
  return e ? e->Move(tf, to, time) : TweenDescr();
}

TweenDescr TweenExt::TweenPos(Transform* tf, Vec2 to, float time) {
  // Checked here as well, because the z below is read from the transform before the other overload
  // gets to test it.
  if (!tf) return {};
  // The target z is the one at the time of the call, so a z changed by other code meanwhile is not
  // followed.
  return TweenPos(tf, Vec3(to.x, to.y, tf->position().z), time);
}

TweenDescr TweenExt::TweenPos(Transform* tf, std::span<const Vec3> to, float time) {
  TweenEngine* e = EngineFor(tf);
  // The raw points are wrapped in a TweenBezier, so they must be laid out the way that class
  // expects; the spline starters take the same kind of span but wrap it in a TweenSpline.
  return e ? e->MovePath(tf, TweenBezier(to), time) : TweenDescr();
}

TweenDescr TweenExt::TweenPos(Transform* tf, const TweenPath& to, float time) {
  TweenEngine* e = EngineFor(tf);
  return e ? e->MovePath(tf, to, time) : TweenDescr();
}

TweenDescr TweenExt::TweenLocalPos(Transform* tf, const TweenPath& to, float time) {
  TweenEngine* e = EngineFor(tf);
  // The trailing true selects local space; leaving it out, as in TweenPos, means world space.
  return e ? e->MovePath(tf, to, time, true) : TweenDescr();
}

TweenDescr TweenExt::TweenLocalPos(Transform* tf, Vec3 to, float time) {
  TweenEngine* e = EngineFor(tf);
  return e ? e->Move(tf, to, time, true) : TweenDescr();
}

// Generates the single-axis move starters, which differ only in name, axis index and the local
// flag. The macro is undefined right after its last use.
#define SM_AXIS_STARTER(Name, Call, Axis, Local)                   \
  TweenDescr TweenExt::Name(Transform* tf, float to, float time) { \
    TweenEngine* e = EngineFor(tf);                                \
    return e ? e->Call(tf, Axis, to, time, Local) : TweenDescr();  \
  }
// Axis indices are 0 for x, 1 for y and 2 for z, here and in the rotate and scale starters.
SM_AXIS_STARTER(TweenPosX, MoveAxis, 0, false)
SM_AXIS_STARTER(TweenPosY, MoveAxis, 1, false)
SM_AXIS_STARTER(TweenPosZ, MoveAxis, 2, false)
SM_AXIS_STARTER(TweenLocalPosX, MoveAxis, 0, true)
SM_AXIS_STARTER(TweenLocalPosY, MoveAxis, 1, true)
SM_AXIS_STARTER(TweenLocalPosZ, MoveAxis, 2, true)
#undef SM_AXIS_STARTER

TweenDescr TweenExt::TweenMoveSpline(Transform* tf, std::span<const Vec3> to, float time) {
  TweenEngine* e = EngineFor(tf);
  return e ? e->MovePath(tf, TweenSpline(to), time) : TweenDescr();
}

TweenDescr TweenExt::TweenMoveSplineLocal(Transform* tf, std::span<const Vec3> to, float time) {
  TweenEngine* e = EngineFor(tf);
  return e ? e->MovePath(tf, TweenSpline(to), time, true) : TweenDescr();
}

TweenDescr TweenExt::TweenMoveSpline(Transform* tf, const TweenSpline& to, float time) {
  TweenEngine* e = EngineFor(tf);
  return e ? e->MovePath(tf, to, time) : TweenDescr();
}

TweenDescr TweenExt::TweenAngle(Transform* tf, Vec3 to, float time) {
  TweenEngine* e = EngineFor(tf);
  return e ? e->Rotate(tf, to, time) : TweenDescr();
}

TweenDescr TweenExt::TweenAngleX(Transform* tf, float to, float time) {
  TweenEngine* e = EngineFor(tf);
  return e ? e->RotateAxis(tf, 0, to, time) : TweenDescr();
}
TweenDescr TweenExt::TweenAngleY(Transform* tf, float to, float time) {
  TweenEngine* e = EngineFor(tf);
  return e ? e->RotateAxis(tf, 1, to, time) : TweenDescr();
}
TweenDescr TweenExt::TweenAngleZ(Transform* tf, float to, float time) {
  TweenEngine* e = EngineFor(tf);
  return e ? e->RotateAxis(tf, 2, to, time) : TweenDescr();
}

TweenDescr TweenExt::TweenRotateAround(Transform* tf, Vec3 axis, float add, float time) {
  TweenEngine* e = EngineFor(tf);
  // The final flag is all that separates this from the local variant, which passes true.
  return e ? e->RotateAround(tf, axis, add, time, false) : TweenDescr();
}

TweenDescr TweenExt::TweenRotateAroundLocal(Transform* tf, Vec3 axis, float add, float time) {
  TweenEngine* e = EngineFor(tf);
  return e ? e->RotateAround(tf, axis, add, time, true) : TweenDescr();
}

TweenDescr TweenExt::TweenScale(Transform* tf, Vec3 to, float time) {
  TweenEngine* e = EngineFor(tf);
  return e ? e->Scale(tf, to, time) : TweenDescr();
}

TweenDescr TweenExt::TweenScaleX(Transform* tf, float to, float time) {
  TweenEngine* e = EngineFor(tf);
  return e ? e->ScaleAxis(tf, 0, to, time) : TweenDescr();
}
TweenDescr TweenExt::TweenScaleY(Transform* tf, float to, float time) {
  TweenEngine* e = EngineFor(tf);
  return e ? e->ScaleAxis(tf, 1, to, time) : TweenDescr();
}
TweenDescr TweenExt::TweenScaleZ(Transform* tf, float to, float time) {
  TweenEngine* e = EngineFor(tf);
  return e ? e->ScaleAxis(tf, 2, to, time) : TweenDescr();
}

// ---- relative moves -------------------------------------------------------------------------------------------

TweenDescr TweenExt::TweenPosBy(Transform* tf, Vec3 offset, float time) {
  // The offset is added once, when the call is made, and the result is an absolute target. From x
  // = 2 an offset of 3 aims at 5; calling again while the object passes x = 4 aims at 7, not 8.
  return tf ? TweenPos(tf, tf->position() + offset, time) : TweenDescr();
}
TweenDescr TweenExt::TweenPosByX(Transform* tf, float d, float time) {
  return tf ? TweenPosX(tf, tf->position().x + d, time) : TweenDescr();
}
TweenDescr TweenExt::TweenPosByY(Transform* tf, float d, float time) {
  return tf ? TweenPosY(tf, tf->position().y + d, time) : TweenDescr();
}
TweenDescr TweenExt::TweenPosByZ(Transform* tf, float d, float time) {
  return tf ? TweenPosZ(tf, tf->position().z + d, time) : TweenDescr();
}
TweenDescr TweenExt::TweenLocalPosBy(Transform* tf, Vec3 offset, float time) {
  // Same rule in the parent's space: the offset is added to the local position and the local
  // starter is used, so a moving parent carries the tween along.
  return tf ? TweenLocalPos(tf, tf->localPosition() + offset, time) : TweenDescr();
}
TweenDescr TweenExt::TweenLocalPosByX(Transform* tf, float d, float time) {
  return tf ? TweenLocalPosX(tf, tf->localPosition().x + d, time) : TweenDescr();
}
TweenDescr TweenExt::TweenLocalPosByY(Transform* tf, float d, float time) {
  return tf ? TweenLocalPosY(tf, tf->localPosition().y + d, time) : TweenDescr();
}
TweenDescr TweenExt::TweenLocalPosByZ(Transform* tf, float d, float time) {
  return tf ? TweenLocalPosZ(tf, tf->localPosition().z + d, time) : TweenDescr();
}

// ---- value tweens ---------------------------------------------------------------------------------------------

TweenDescr TweenExt::Tween(Object* go, float from, float to) {
  TweenEngine* e = EngineFor(go);
  // Value tweens take no duration argument; every overload starts with DEFAULT_VALUE_TIME.
  return e ? e->Value(go, from, to, DEFAULT_VALUE_TIME) : TweenDescr();
}
// Here the vector is a pair of scalars, x the start and y the end: (2, 5) runs from 2 to 5. It
// also asks for the first step to show the start value, which the two-float overload does not.
TweenDescr TweenExt::Tween(Object* go, Vec2 range) { return Tween(go, range.x, range.y).SetFirstStepShowsStart(); }
TweenDescr TweenExt::Tween(Object* go, Color from, Color to) {
  TweenEngine* e = EngineFor(go);
  return e ? e->Value(go, from, to, DEFAULT_VALUE_TIME) : TweenDescr();
}
TweenDescr TweenExt::Tween(Object* go, Vec3 from, Vec3 to) {
  TweenEngine* e = EngineFor(go);
  return e ? e->Value(go, from, to, DEFAULT_VALUE_TIME) : TweenDescr();
}
// Two vectors are two points to run between, in contrast to the single-vector overload, which
// reads one vector as a range.
TweenDescr TweenExt::Tween(Object* go, Vec2 from, Vec2 to) {
  TweenEngine* e = EngineFor(go);
  return e ? e->Value(go, from, to, DEFAULT_VALUE_TIME) : TweenDescr();
}
// A null component yields an empty descriptor here, whereas a null object passed directly still
// starts a tween.
TweenDescr TweenExt::Tween(Component* go, Vec2 range) { return go ? Tween(go->gameObject(), range) : TweenDescr(); }
TweenDescr TweenExt::Tween(Component* go, float from, float to) {
  return go ? Tween(go->gameObject(), from, to) : TweenDescr();
}
TweenDescr TweenExt::Tween(Component* go, Color from, Color to) {
  return go ? Tween(go->gameObject(), from, to) : TweenDescr();
}
TweenDescr TweenExt::Tween(Component* go, Vec3 from, Vec3 to) {
  return go ? Tween(go->gameObject(), from, to) : TweenDescr();
}
TweenDescr TweenExt::Tween(Component* go, Vec2 from, Vec2 to) {
  return go ? Tween(go->gameObject(), from, to) : TweenDescr();
}

// ---- delayed calls --------------------------------------------------------------------------------------------

TweenDescr TweenExt::After(Component* go, float delayTime, ActionFn callback) {
  if (!go) return {};
  // The call is registered with the component's object as its owner, in the engine of that
  // object's world, which is created if needed.
  return TweenEngine::Of(go->world()).DelayedCall(go->gameObject(), delayTime, std::move(callback));
}

TweenDescr TweenExt::After(Component* go, float delayTime, PayloadFn callback) {
  if (!go) return {};
  return TweenEngine::Of(go->world()).DelayedCall(go->gameObject(), delayTime, std::move(callback));
}

TweenDescr TweenExt::Every(Component* go, float delayTime, ActionFn callback) {
  // The first call comes after delayTime, not at once. With a null component the repeat is set on
  // an empty descriptor.
  return After(go, delayTime, std::move(callback)).SetRepeat(-1);
}

// ---- setters and readers --------------------------------------------------------------------------------------

void TweenExt::SetPosX(Transform* tf, float v) {
  // Reads the whole position, replaces one component and writes it back, leaving the other two as
  // they were.
  if (tf) tf->SetPosition(WithAxis(tf->position(), 0, v));
}
void TweenExt::SetPosY(Transform* tf, float v) {
  if (tf) tf->SetPosition(WithAxis(tf->position(), 1, v));
}
void TweenExt::SetPosZ(Transform* tf, float v) {
  if (tf) tf->SetPosition(WithAxis(tf->position(), 2, v));
}
void TweenExt::SetLocalPosX(Transform* tf, float v) {
  if (tf) tf->SetLocalPosition(WithAxis(tf->localPosition(), 0, v));
}
void TweenExt::SetLocalPosY(Transform* tf, float v) {
  if (tf) tf->SetLocalPosition(WithAxis(tf->localPosition(), 1, v));
}
void TweenExt::SetLocalPosZ(Transform* tf, float v) {
  if (tf) tf->SetLocalPosition(WithAxis(tf->localPosition(), 2, v));
}

Color TweenExt::TweenColor(Transform* tf) {
  Color c = Color::White();
  // The hook may be unset, and its result is ignored: white is returned unless the hook writes a
  // colour.
  if (auto get = GetTweenHooks().getMaterialColor; tf && get) (void)get(*tf->gameObject(), c);
  return c;
}

// ---- descriptor functions -------------------------------------------------------------------------------------

TweenDescr TweenExt::setTweenId(TweenDescr descr, TweenID& tweenId) {
  // Cancel first: handing the handle the tween it already holds therefore cancels that tween.
  tweenId.Cancel();
  tweenId.ID = descr.id();
  return descr;
}

TweenSequence TweenExt::setTweenId(TweenSequence seq, TweenID& tweenId) {
  // Unlike the tween overload, this cancels nothing, and an empty sequence leaves the handle as it
  // was.
  if (seq) tweenId.ID = int(seq.id());
  return seq;
}

TweenDescr TweenExt::GoToRatio(TweenDescr descr, float ratioPassed) {
  // A ratio of 0.25 on a 2 second tween sets 0.5 seconds elapsed, and the update applies that
  // state at once instead of at the next step. The ratio is not clamped here.
  return descr.SetElapsed(descr.duration() * ratioPassed).UpdateNow();
}

TweenDescr TweenExt::AddRatio(TweenDescr descr, float ratioPassed) {
  float duration = descr.duration();
  float next = descr.elapsed() + duration * ratioPassed;
  // Both bounds are exclusive, and a jump that reaches either end is dropped, not clamped. With a
  // duration of 2 and 1.5 elapsed, a ratio of 0.2 moves to 1.9, while 0.25 would give 2 and
  // changes nothing.
  if (next > 0 && next < duration) descr.SetElapsed(next).UpdateNow();
  return descr;
}

// A scalar start travels in the x component. The immediate update makes the new start visible
// without waiting for a step.
TweenDescr TweenExt::startFrom(TweenDescr descr, float from) { return descr.SetFrom(Vec3(from, 0, 0)).UpdateNow(); }
TweenDescr TweenExt::startFrom(TweenDescr descr, Vec3 from) { return descr.SetFrom(from).UpdateNow(); }
TweenDescr TweenExt::startFrom(TweenDescr descr, Color from) { return descr.SetFromColor(from).UpdateNow(); }

TweenDescr TweenExt::setRange(TweenDescr descr, Vec2 range) {
  // Scalar ends again use x only: range.x becomes the start and range.y the end. No update is
  // forced, so the change shows at the next one.
  return descr.SetFrom(Vec3(range.x, 0, 0)).SetTo(Vec3(range.y, 0, 0));
}

TweenDescr TweenExt::flip(TweenDescr descr) {
  descr.CaptureStart();  // a move that has not begun yet has no start value to swap
  // Both ends are copied before either is written; otherwise the second setter could read the
  // value just replaced. A tween from 2 to 5 becomes one from 5 to 2.
  Vec3 a = descr.from(), b = descr.to();
  return descr.SetFrom(b).SetTo(a);
}

// Alpha is carried in the y component of the start value, not in x as for plain scalars.
TweenDescr TweenExt::setFromAlpha(TweenDescr descr, float alpha) { return descr.SetFrom(Vec3(0, alpha, 0)); }

// The tween's own descriptor becomes its update parameter, so an update callback can reach the
// tween it is called for.
TweenDescr TweenExt::setOnUpdateParmaSelf(TweenDescr ltdesc) { return ltdesc.SetUpdateParameter(Payload(ltdesc)); }

TweenDescr TweenExt::bind(TweenDescr descr, Object* go) { return descr.SetOwner(go); }

// ---- follow tweens --------------------------------------------------------------------------------------------

TweenDescr TweenExt::FollowDamp(Transform* tf, Transform* target, TweenProp prop, float smoothTime, float maxSpeed) {
  TweenEngine* e = EngineFor(tf);
  // Each follow starter fills only the fields its law is given; the rest keep the defaults of
  // FollowParams. There is no duration to pass.
  FollowParams p;
  p.law = FollowLaw::Damp;
  p.smoothTime = smoothTime;
  p.maxSpeed = maxSpeed;
  // Only tf is tested here; target goes to the engine as it is.
  return e ? e->Follow(tf, target, prop, p) : TweenDescr();
}

TweenDescr TweenExt::FollowLinear(Transform* tf, Transform* target, TweenProp prop, float moveSpeed) {
  TweenEngine* e = EngineFor(tf);
  FollowParams p;
  // This law takes a single speed, with no smoothing time or speed limit.
  p.law = FollowLaw::Linear;
  p.moveSpeed = moveSpeed;
  return e ? e->Follow(tf, target, prop, p) : TweenDescr();
}

TweenDescr TweenExt::FollowSpring(Transform* tf, Transform* target, TweenProp prop, float smoothTime, float maxSpeed,
                                  float friction, float accelRate) {
  TweenEngine* e = EngineFor(tf);
  FollowParams p;
  p.law = FollowLaw::Spring;
  p.smoothTime = smoothTime;
  p.maxSpeed = maxSpeed;
  // Friction and acceleration rate are what the spring takes beyond the damped follow.
  p.friction = friction;
  p.accelRate = accelRate;
  return e ? e->Follow(tf, target, prop, p) : TweenDescr();
}

TweenDescr TweenExt::FollowBounceOut(Transform* tf, Transform* target, TweenProp prop, float smoothTime,
                                     float maxSpeed, float friction, float accelRate, float hitDamping) {
  TweenEngine* e = EngineFor(tf);
  FollowParams p;
  p.law = FollowLaw::Bounce;
  p.smoothTime = smoothTime;
  p.maxSpeed = maxSpeed;
  p.friction = friction;
  p.accelRate = accelRate;
  // The one setting beyond those of the spring.
  p.hitDamping = hitDamping;
  return e ? e->Follow(tf, target, prop, p) : TweenDescr();
}

}  // namespace sm
