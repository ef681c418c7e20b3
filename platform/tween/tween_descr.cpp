/*
 * Turns a tween id into access to the slot that runs it, then reads or writes that slot's records
 * in the current world's engine. Getters go through Read and setters through Edit; both look the
 * id up afresh on each call and keep no pointer between calls. Stepping data such as times and end
 * values goes to the engine's hot_ records, while colours, curves and most callbacks go to cold_.
 * Setters return the same id, so the links of a chain that come after the tween has ended simply
 * do nothing.
 */
#include "platform/tween/tween_descr.h"

#include <memory>

#include "platform/core/object.h"
#include "platform/tween/tween_engine.h"
#include "platform/tween/tween_engine_internal.h"

namespace sm {

// `f` runs at most once and before Edit returns, which is why the setters may capture their
// arguments by reference and move out of them. Without a current world, an engine or a matching
// tween it is skipped, and a callback given to the setter is dropped with the setter's parameter.
template <class F>
TweenDescr TweenDescr::Edit(F&& f) const {
  TweenEngine* e = TweenEngine::Current();
  if (!e) return *this;
  uint32_t s = e->SlotOf(id_);
  if (s != TweenEngine::NO_SLOT) f(*e, s);
  return *this;
}

// R is deduced from `fallback`, so it must have the getter's exact type; that is why owner() casts
// its nullptr. The result is returned by value, never as a reference into the slot.
template <class R, class F>
R TweenDescr::Read(R fallback, F&& f) const {
  TweenEngine* e = TweenEngine::Current();
  if (!e) return fallback;
  uint32_t s = e->SlotOf(id_);
  return s == TweenEngine::NO_SLOT ? fallback : f(*e, s);
}

// Looks the engine up without creating one: with no engine there can be no running tween.
bool TweenDescr::IsActive() const {
  TweenEngine* e = TweenEngine::Current();
  return e && e->IsActive(id_);
}

// ---- reading --------------------------------------------------------------------------------------------------

float TweenDescr::elapsed() const { return Read(0.0f, [](TweenEngine& e, uint32_t s) { return e.hot_[s].elapsed; }); }
float TweenDescr::duration() const {
  return Read(0.0f, [](TweenEngine& e, uint32_t s) { return e.hot_[s].duration; });
}
float TweenDescr::delay() const { return Read(0.0f, [](TweenEngine& e, uint32_t s) { return e.hot_[s].delay; }); }
Vec3 TweenDescr::from() const { return Read(Vec3(0), [](TweenEngine& e, uint32_t s) { return e.hot_[s].from; }); }
Vec3 TweenDescr::to() const { return Read(Vec3(0), [](TweenEngine& e, uint32_t s) { return e.hot_[s].to; }); }
Color TweenDescr::fromColor() const {
  return Read(Color(), [](TweenEngine& e, uint32_t s) { return e.cold_[s].fromColor; });
}
Color TweenDescr::toColor() const {
  return Read(Color(), [](TweenEngine& e, uint32_t s) { return e.cold_[s].toColor; });
}
Transform* TweenDescr::owner() const {
  return Read(static_cast<Transform*>(nullptr), [](TweenEngine& e, uint32_t s) { return e.owner_[s].get(); });
}
LoopType TweenDescr::loopType() const {
  return Read(LoopType::Once, [](TweenEngine& e, uint32_t s) { return e.hot_[s].loop; });
}
int TweenDescr::loopCount() const { return Read(0, [](TweenEngine& e, uint32_t s) { return int(e.hot_[s].passes); }); }
EaseType TweenDescr::ease() const {
  return Read(EaseType::Linear, [](TweenEngine& e, uint32_t s) { return EaseType(e.hot_[s].ease); });
}
float TweenDescr::overshoot() const {
  return Read(1.0f, [](TweenEngine& e, uint32_t s) { return e.hot_[s].overshoot; });
}
TweenClock TweenDescr::clock() const {
  return Read(TweenClock::Scaled, [](TweenEngine& e, uint32_t s) { return e.hot_[s].clock; });
}
Payload TweenDescr::updateParameter() const {
  return Read(Payload(), [](TweenEngine& e, uint32_t s) { return e.cold_[s].updateParam; });
}
Payload TweenDescr::completionParameter() const {
  return Read(Payload(), [](TweenEngine& e, uint32_t s) { return e.cold_[s].completeParam; });
}

// ---- settings -------------------------------------------------------------------------------------------------

TweenDescr TweenDescr::SetDuration(float t) const {
  return Edit([t](TweenEngine& e, uint32_t s) { e.hot_[s].SetDuration(t); });
}
// Replaces the seconds still to wait. On a tween that has already begun, the engine counts the new
// delay down before the pass goes on, and the start callback does not run again.
TweenDescr TweenDescr::SetDelay(float t) const {
  return Edit([t](TweenEngine& e, uint32_t s) { e.hot_[s].delay = t > 0 ? t : 0; });
}
// Stored unclamped. With a duration of 2, setting 3 on a forward pass ends it at the next step,
// and 1 second plus that step's time carries over if another pass follows.
TweenDescr TweenDescr::SetElapsed(float t) const {
  return Edit([t](TweenEngine& e, uint32_t s) { e.hot_[s].elapsed = t; });
}
TweenDescr TweenDescr::SetFrom(Vec3 v) const {
  return Edit([v](TweenEngine& e, uint32_t s) {
    e.hot_[s].from = v;
    e.hot_[s].flags |= TweenEngine::F_FROM_SET;
  });
}
TweenDescr TweenDescr::SetTo(Vec3 v) const { return Edit([v](TweenEngine& e, uint32_t s) { e.hot_[s].to = v; }); }
// The colours are blended by a progress that starts at x = 0 while alpha runs on its own in y, so
// both records have to change together.
TweenDescr TweenDescr::SetFromColor(Color c) const {
  return Edit([c](TweenEngine& e, uint32_t s) {
    e.cold_[s].fromColor = c;
    e.hot_[s].from = Vec3(0, c.a, 0);
    e.hot_[s].flags |= TweenEngine::F_FROM_SET;
  });
}
TweenDescr TweenDescr::SetToColor(Color c) const {
  return Edit([c](TweenEngine& e, uint32_t s) {
    e.cold_[s].toColor = c;
    e.hot_[s].to = Vec3(1, c.a, 0);
  });
}
// The value is kept in one byte and cast back to EaseType when applied, so anything outside
// 0..EASE_TYPE_COUNT - 1 becomes Linear here.
TweenDescr TweenDescr::SetEase(EaseType ease) const {
  int v = int(ease);
  if (v < 0 || v >= EASE_TYPE_COUNT) v = int(EaseType::Linear);
  return Edit([v](TweenEngine& e, uint32_t s) { e.hot_[s].ease = uint8_t(v); });
}
// The tween holds its own constant copy, so the caller's curve may change or go away afterwards.
TweenDescr TweenDescr::SetEase(const AnimationCurve& curve) const {
  return Edit([&curve](TweenEngine& e, uint32_t s) {
    e.hot_[s].ease = uint8_t(EaseType::AnimationCurve);
    e.cold_[s].curve = std::make_shared<const AnimationCurve>(curve);
  });
}
TweenDescr TweenDescr::SetOvershoot(float o) const {
  return Edit([o](TweenEngine& e, uint32_t s) { e.hot_[s].overshoot = o; });
}
// `passes` counts the running pass too, and the engine finishes when a pass ends with the count at
// 1. SetRepeat(3) therefore counts 3, 2, 1; -1 is neither counted down nor equal to 1.
TweenDescr TweenDescr::SetRepeat(int n) const {
  return Edit([n](TweenEngine& e, uint32_t s) {
    auto& h = e.hot_[s];
    if (n >= 2) {
      h.loop = LoopType::Clamp;
      h.passes = n;
    } else if (n < 0) {
      h.loop = LoopType::Clamp;
      h.passes = -1;
    } else {
      h.loop = LoopType::Once;
      h.passes = 1;
    }
  });
}
// With count 2 a tween moving forward gets 4 passes: forward, back, forward, back. One already
// moving backward gets 3: back, forward, back.
TweenDescr TweenDescr::SetLoopPingPong(int n) const {
  return Edit([n](TweenEngine& e, uint32_t s) {
    auto& h = e.hot_[s];
    h.loop = LoopType::PingPong;
    // Count from now, so that the last pass is a backward one and the tween ends at its start value.
    h.passes = n > 0 ? 2 * n - (h.direction < 0 ? 1 : 0) : -1;
  });
}
TweenDescr TweenDescr::SetLoopOnce() const {
  return Edit([](TweenEngine& e, uint32_t s) {
    e.hot_[s].loop = LoopType::Once;
    e.hot_[s].passes = 1;
  });
}
TweenDescr TweenDescr::SetFirstStepShowsStart(bool on) const {
  return Edit([on](TweenEngine& e, uint32_t s) {
    if (on)
      e.hot_[s].flags |= TweenEngine::F_SHOW_START;
    else
      e.hot_[s].flags &= uint8_t(~TweenEngine::F_SHOW_START);
  });
}
// Switching off goes back to Scaled, whichever clock was set before.
TweenDescr TweenDescr::SetUseUnscaledTime(bool on) const { return SetClock(on ? TweenClock::Unscaled : TweenClock::Scaled); }
TweenDescr TweenDescr::SetUseManualTime(bool on) const { return SetClock(on ? TweenClock::Manual : TweenClock::Scaled); }
TweenDescr TweenDescr::SetClock(TweenClock c) const {
  return Edit([c](TweenEngine& e, uint32_t s) { e.hot_[s].clock = c; });
}
TweenDescr TweenDescr::SetOnStart(ActionFn fn) const {
  return Edit([&fn](TweenEngine& e, uint32_t s) { e.cold_[s].onStart = std::move(fn); });
}
TweenDescr TweenDescr::SetOnComplete(ActionFn fn) const {
  return Edit([&fn](TweenEngine& e, uint32_t s) { e.cold_[s].onComplete = std::move(fn); });
}
TweenDescr TweenDescr::SetOnCompleteParam(PayloadFn fn) const {
  return Edit([&fn](TweenEngine& e, uint32_t s) { e.cold_[s].onCompleteParam = std::move(fn); });
}
TweenDescr TweenDescr::SetOnCompleteParameter(Payload p) const {
  return Edit([&p](TweenEngine& e, uint32_t s) { e.cold_[s].completeParam = std::move(p); });
}
// Finish reads the bit when the last pass ends, so it can change until then; cancelling the tween
// does not destroy the owner.
TweenDescr TweenDescr::SetDestroyOnComplete(bool on) const {
  return Edit([on](TweenEngine& e, uint32_t s) {
    if (on)
      e.hot_[s].flags |= TweenEngine::F_DESTROY;
    else
      e.hot_[s].flags &= uint8_t(~TweenEngine::F_DESTROY);
  });
}
TweenDescr TweenDescr::SetUpdateParameter(Payload p) const {
  return Edit([&p](TweenEngine& e, uint32_t s) { e.cold_[s].updateParam = std::move(p); });
}
// A null owner, or one being destroyed, is replaced by the hidden owner, because a tween without a
// living owner ends at its next step.
TweenDescr TweenDescr::SetOwner(Object* o) const {
  return Edit([o](TweenEngine& e, uint32_t s) { e.owner_[s] = e.OwnerOrHidden(o); });
}
TweenDescr TweenDescr::UpdateNow() const {
  return Edit([](TweenEngine& e, uint32_t s) { e.UpdateNow(s); });
}
// Init sets F_INIT, so the value captured here stays the start value even if the target moves
// during the delay.
TweenDescr TweenDescr::CaptureStart() const {
  return Edit([](TweenEngine& e, uint32_t s) {
    if (e.hot_[s].flags & TweenEngine::F_INIT) return;
    if (Transform* tf = e.owner_[s].get()) e.Init(s, *tf);
  });
}
// The engine picks the callback by `updateKind` without testing it for emptiness, so an empty
// function has to store None.
TweenDescr TweenDescr::SetUpdate(UpdateFn fn, UpdateKind kind) const {
  return Edit([&fn, kind](TweenEngine& e, uint32_t s) {
    e.update_[s] = std::move(fn);
    // Tests the stored function, since `fn` has been moved from by now.
    e.hot_[s].updateKind = e.update_[s] ? kind : UpdateKind::None;
  });
}

}  // namespace sm
