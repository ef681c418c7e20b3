#pragma once
/// TweenDescr: the handle of one running tween, returned by every tween start so that callers chain its settings:
///
///   TweenDescr d = engine.Move(tf, {0, 2, 0}, 1.0f).SetEase(EaseType::EaseOutQuad).SetDelay(0.5f)
///                      .SetOnComplete([this] { OnLanded(); });
///
/// A descriptor is only the tween's id. Every call checks that the tween with exactly that id still runs in the
/// current world's tween engine; on a finished, cancelled or empty descriptor setters do nothing and getters answer
/// their zero value, so a stale descriptor can never change a tween that reused its slot. Main thread only.
#include <cstdint>
#include <type_traits>
#include <utility>

#include "platform/core/math.h"
#include "platform/tween/ease.h"
#include "platform/tween/small_function.h"

namespace sm {

class Object;
class Transform;
class Payload;
struct AnimationCurve;

/// Which clock advances a tween.
enum class TweenClock : uint8_t {
  Scaled,    // the frame time scaled by the time scale (the default)
  Unscaled,  // the real frame time
  Manual,    // only the engine's manual step (TweenEngine::SetManualStep)
};

/// How a tween repeats its pass.
enum class LoopType : uint8_t { Once, Clamp, PingPong };

/// What an update callback is given on each step (transient: valid during the call only).
struct TweenUpdate {
  Vec3 value;                  // the current value; float tweens use x, 2-vector tweens x and y
  float ratio;                 // linear progress of the pass, 0..1
  const Color* color;          // colour tweens: the current colour; nullptr for the others
  const Payload* parameter;    // the tween's update parameter (never null during a call)
};

using UpdateFn = SmallFunction<void(const TweenUpdate&)>;
using ActionFn = SmallFunction<void()>;
using PayloadFn = SmallFunction<void(const Payload&)>;

/// Which update callbacks a tween calls: float and vector tweens numeric ones, colour tweens colour ones.
enum class UpdateKind : uint8_t { None, Numeric, Color };

class TweenDescr {
 public:
  /// The empty descriptor (no tween).
  TweenDescr() = default;
  explicit TweenDescr(int id) : id_(id) {}

  /// The id given out at start; -1 for the empty descriptor. Stays the same after the tween ends.
  [[nodiscard]] int id() const { return id_; }
  /// True while the tween with exactly this id runs.
  [[nodiscard]] bool IsActive() const;
  [[nodiscard]] explicit operator bool() const { return IsActive(); }
  friend bool operator==(const TweenDescr& a, const TweenDescr& b) { return a.id_ == b.id_; }

  // ---- reading (zero values on a stale descriptor) ------------------------------------------------------------
  /// Seconds on the pass's time line, 0..duration (counts down during the backward passes of a ping-pong).
  [[nodiscard]] float elapsed() const;
  /// Seconds of one pass.
  [[nodiscard]] float duration() const;
  /// Seconds still to wait before the first pass.
  [[nodiscard]] float delay() const;
  /// Start and end value. A float tween uses x; a colour tween keeps its colour progress in x and alpha in y.
  [[nodiscard]] Vec3 from() const;
  [[nodiscard]] Vec3 to() const;
  /// Start and end colour of a colour tween.
  [[nodiscard]] Color fromColor() const;
  [[nodiscard]] Color toColor() const;
  /// The owner's transform (the tween ends when it is destroyed); nullptr on a stale descriptor.
  [[nodiscard]] Transform* owner() const;
  [[nodiscard]] LoopType loopType() const;
  /// Passes still to run, counting the running one; -1 endless.
  [[nodiscard]] int loopCount() const;
  [[nodiscard]] EaseType ease() const;
  [[nodiscard]] float overshoot() const;
  [[nodiscard]] TweenClock clock() const;
  /// Copies of the update and completion parameters (none on a stale descriptor).
  [[nodiscard]] Payload updateParameter() const;
  [[nodiscard]] Payload completionParameter() const;

  // ---- settings (each returns this descriptor for chaining; a no-op on a stale one) ----------------------------
  /// Seconds of one pass (negative becomes 0). A zero duration finishes at the first step after the delay.
  TweenDescr SetDuration(float seconds) const;
  /// Seconds to wait before the first pass (negative becomes 0).
  TweenDescr SetDelay(float seconds) const;
  /// Moves the tween to `seconds` on its pass time line; takes effect at the next step (or UpdateNow).
  TweenDescr SetElapsed(float seconds) const;
  /// Start value; the tween will not read its target's current value when it begins.
  TweenDescr SetFrom(Vec3 from) const;
  TweenDescr SetFrom(float from) const { return SetFrom(Vec3(from, 0, 0)); }
  TweenDescr SetTo(Vec3 to) const;
  TweenDescr SetTo(float to) const { return SetTo(Vec3(to, 0, 0)); }
  /// Start colour of a colour tween (also its start alpha).
  TweenDescr SetFromColor(Color from) const;
  /// End colour of a colour tween (also its end alpha).
  TweenDescr SetToColor(Color to) const;
  TweenDescr SetEase(EaseType ease) const;
  /// Eases by a copy of `curve` (EaseType::AnimationCurve); the curve maps 0..1 progress to 0..1 share.
  TweenDescr SetEase(const AnimationCurve& curve) const;
  /// Overshoot of the back curves and amplitude of the elastic ones (default 1).
  TweenDescr SetOvershoot(float overshoot) const;
  /// n >= 2: n passes (a delayed call runs its callback n times); 0 or 1: one pass; negative: endless.
  TweenDescr SetRepeat(int count) const;
  /// Forward and back `count` times (2 x count passes); -1 (or 0) endless. On a running tween the count starts
  /// now, and the tween still ends at its start value.
  TweenDescr SetLoopPingPong(int count) const;
  /// One pass, no repeat.
  TweenDescr SetLoopOnce() const;
  /// The first step (once the delay is over) shows the value at the elapsed time the tween starts from (its start
  /// value) instead of one frame's progress; that frame's time still counts, so the tween ends on time. Range-form
  /// starters set it: their target may show anything before, and the start must be seen.
  TweenDescr SetFirstStepShowsStart(bool on = true) const;
  TweenDescr SetUseUnscaledTime(bool on) const;
  TweenDescr SetUseManualTime(bool on) const;
  TweenDescr SetClock(TweenClock clock) const;
  /// Runs once, when the delay is over (at the first pass only).
  TweenDescr SetOnStart(ActionFn fn) const;
  /// Runs once when the last pass ends; wins over the parameter-taking completion callback when both are set.
  TweenDescr SetOnComplete(ActionFn fn) const;
  /// Runs once when the last pass ends with the completion parameter (unless an argument-less one is set).
  TweenDescr SetOnCompleteParam(PayloadFn fn) const;
  TweenDescr SetOnCompleteParameter(Payload parameter) const;
  /// Destroys the owner object when the tween completes (never the engine's hidden owner).
  TweenDescr SetDestroyOnComplete(bool on) const;
  /// The object passed to the update callbacks that take one.
  TweenDescr SetUpdateParameter(Payload parameter) const;
  /// Moves the tween to another owner (nullptr: the hidden owner). Move, rotate and scale tweens drive their owner.
  TweenDescr SetOwner(Object* owner) const;
  /// Recomputes and applies the value for the current elapsed time now (the update callback runs too).
  TweenDescr UpdateNow() const;
  /// Reads the target's current value as the start value now if the tween has not begun yet (moves, rotations and
  /// scales otherwise read it when their delay is over).
  TweenDescr CaptureStart() const;

  // Update callbacks: one per tween; setting one replaces the previous. They run once per step with the value.
  template <class F, class = std::enable_if_t<std::is_invocable_v<F&, float>>>
  TweenDescr SetOnUpdate(F f) const {
    return SetUpdate(UpdateFn([f = std::move(f)](const TweenUpdate& u) mutable { f(u.value.x); }),
                     UpdateKind::Numeric);
  }
  template <class F, class = std::enable_if_t<std::is_invocable_v<F&, float, float>>>
  TweenDescr SetOnUpdateRatio(F f) const {
    return SetUpdate(UpdateFn([f = std::move(f)](const TweenUpdate& u) mutable { f(u.value.x, u.ratio); }),
                     UpdateKind::Numeric);
  }
  template <class F, class = std::enable_if_t<std::is_invocable_v<F&, Vec2>>>
  TweenDescr SetOnUpdateVector2(F f) const {
    return SetUpdate(UpdateFn([f = std::move(f)](const TweenUpdate& u) mutable { f(Vec2(u.value)); }),
                     UpdateKind::Numeric);
  }
  template <class F, class = std::enable_if_t<std::is_invocable_v<F&, Vec3>>>
  TweenDescr SetOnUpdateVector3(F f) const {
    return SetUpdate(UpdateFn([f = std::move(f)](const TweenUpdate& u) mutable { f(u.value); }),
                     UpdateKind::Numeric);
  }
  /// (2-vector, update parameter).
  template <class F, class = std::enable_if_t<std::is_invocable_v<F&, Vec2, const Payload&>>>
  TweenDescr SetOnUpdateVector2Param(F f) const {
    return SetUpdate(
        UpdateFn([f = std::move(f)](const TweenUpdate& u) mutable { f(Vec2(u.value), *u.parameter); }),
        UpdateKind::Numeric);
  }
  /// (3-vector, update parameter).
  template <class F, class = std::enable_if_t<std::is_invocable_v<F&, Vec3, const Payload&>>>
  TweenDescr SetOnUpdateVector3Param(F f) const {
    return SetUpdate(UpdateFn([f = std::move(f)](const TweenUpdate& u) mutable { f(u.value, *u.parameter); }),
                     UpdateKind::Numeric);
  }
  template <class F, class = std::enable_if_t<std::is_invocable_v<F&, Color>>>
  TweenDescr SetOnUpdateColor(F f) const {
    return SetUpdate(UpdateFn([f = std::move(f)](const TweenUpdate& u) mutable { f(*u.color); }),
                     UpdateKind::Color);
  }
  /// The raw form: a callable taking the whole TweenUpdate, called by the tweens whose values `kind` names.
  TweenDescr SetOnUpdateRaw(UpdateFn fn, UpdateKind kind) const { return SetUpdate(std::move(fn), kind); }

 private:
  TweenDescr SetUpdate(UpdateFn fn, UpdateKind kind) const;
  template <class F>
  TweenDescr Edit(F&& f) const;  // runs f(engine, slot) when the tween runs
  template <class R, class F>
  R Read(R fallback, F&& f) const;
  int id_ = -1;
};

}  // namespace sm
