#pragma once
/// TweenExt: the static class through which the game starts and shapes tweens. Its functions take the object they
/// act on first and return the started tween's TweenDescr (or the descriptor passed in), so calls chain:
///
///   TweenExt::setTweenId(TweenExt::TweenPosBy(transform(), {0, 1, 0}, 0.3f).SetEase(EaseType::EaseOutBack),
///                        moveTween);
///
/// Every starter creates its tween on the object's scene object, which becomes the owner: the tween ends (without
/// its completion callback) once that object is destroyed. A null target gives the empty descriptor. Main thread
/// only; callbacks run inside the tween engine's update (frame step 4).
///
/// Durations are seconds of scaled game time unless the descriptor is switched to unscaled or manual time.
#include <span>
#include <vector>

#include "PelluxRunTime/tween/game_event.h"
#include "PelluxRunTime/tween/tween_id.h"
#include "PelluxRunTime/tween/tween_sequence.h"
#include "platform/core/object.h"
#include "platform/tween/follow.h"
#include "platform/tween/payload.h"
#include "platform/tween/tween_descr.h"
#include "platform/tween/tween_path.h"

namespace sm {

class CanvasGroup;
class RectTransform;

class TweenExt {
 public:
  TweenExt() = delete;

  /// Duration of every `Tween` value tween until the caller sets another.
  static constexpr float DEFAULT_VALUE_TIME = 0.5f;

  // ---- transform starters ---------------------------------------------------------------------------------------
  /// World move to `to`.
  static TweenDescr TweenPos(Transform* tf, Vec3 to, float time);
  /// World move to (to.x, to.y, the current z).
  static TweenDescr TweenPos(Transform* tf, Vec2 to, float time);
  /// World move along the cubic Bezier path whose control points are `to` (p0, c0, c1, p1, ...).
  static TweenDescr TweenPos(Transform* tf, std::span<const Vec3> to, float time);
  static TweenDescr TweenPos(Transform* tf, const std::vector<Vec3>& to, float time) {
    return TweenPos(tf, std::span<const Vec3>(to), time);
  }
  /// World / local move along a path object of the tween engine.
  static TweenDescr TweenPos(Transform* tf, const TweenPath& to, float time);
  static TweenDescr TweenLocalPos(Transform* tf, const TweenPath& to, float time);
  /// Local move to `to`.
  static TweenDescr TweenLocalPos(Transform* tf, Vec3 to, float time);
  /// World move of one coordinate.
  static TweenDescr TweenPosX(Transform* tf, float to, float time);
  static TweenDescr TweenPosY(Transform* tf, float to, float time);
  static TweenDescr TweenPosZ(Transform* tf, float to, float time);
  /// Local move of one coordinate.
  static TweenDescr TweenLocalPosX(Transform* tf, float to, float time);
  static TweenDescr TweenLocalPosY(Transform* tf, float to, float time);
  static TweenDescr TweenLocalPosZ(Transform* tf, float to, float time);
  /// World / local move along a spline through the points.
  static TweenDescr TweenMoveSpline(Transform* tf, std::span<const Vec3> to, float time);
  static TweenDescr TweenMoveSpline(Transform* tf, const std::vector<Vec3>& to, float time) {
    return TweenMoveSpline(tf, std::span<const Vec3>(to), time);
  }
  static TweenDescr TweenMoveSplineLocal(Transform* tf, std::span<const Vec3> to, float time);
  static TweenDescr TweenMoveSplineLocal(Transform* tf, const std::vector<Vec3>& to, float time) {
    return TweenMoveSplineLocal(tf, std::span<const Vec3>(to), time);
  }
  /// World move along a spline object of the tween engine.
  static TweenDescr TweenMoveSpline(Transform* tf, const TweenSpline& to, float time);
  /// Rotation to the world Euler angles `to` (degrees; each angle the short way round).
  static TweenDescr TweenAngle(Transform* tf, Vec3 to, float time);
  /// Rotation of one world Euler angle to `to` degrees (the other two held).
  static TweenDescr TweenAngleX(Transform* tf, float to, float time);
  static TweenDescr TweenAngleY(Transform* tf, float to, float time);
  static TweenDescr TweenAngleZ(Transform* tf, float to, float time);
  /// Rotation by `add` degrees about the world axis.
  static TweenDescr TweenRotateAround(Transform* tf, Vec3 axis, float add, float time);
  /// Rotation by `add` degrees about the local axis.
  static TweenDescr TweenRotateAroundLocal(Transform* tf, Vec3 axis, float add, float time);
  /// Local scale to `to`.
  static TweenDescr TweenScale(Transform* tf, Vec3 to, float time);
  /// One local scale component.
  static TweenDescr TweenScaleX(Transform* tf, float to, float time);
  static TweenDescr TweenScaleY(Transform* tf, float to, float time);
  static TweenDescr TweenScaleZ(Transform* tf, float to, float time);

  // ---- UI starters (defined in tween_ext_ui.cpp); the tween belongs to the element's scene object -----------------
  /// Move of the UI rect's anchored position to (to.x, to.y) and of its local z to to.z.
  static TweenDescr TweenPos(RectTransform* rect, Vec3 to, float time);
  /// Rotation of the UI element to the Euler angles `to` (degrees), as on its transform.
  static TweenDescr TweenAngle(RectTransform* rect, Vec3 to, float time);
  /// Rotation by `add` degrees about the element's local axis.
  static TweenDescr TweenRotateAroundLocal(RectTransform* rect, Vec3 axis, float add, float time);
  /// Local scale of the UI element to `to`.
  static TweenDescr TweenScale(RectTransform* rect, Vec3 to, float time);
  /// Size (size delta) of the UI rect to `to`, canvas units.
  static TweenDescr TweenSize(RectTransform* rect, Vec2 to, float time);
  /// Alpha of the graphic on the UI rect's object (empty descriptor when it has none).
  static TweenDescr TweenAlpha(RectTransform* rect, float to, float time);
  /// Alpha of a canvas group.
  static TweenDescr TweenAlpha(CanvasGroup* canvas, float to, float time);
  /// Alpha of the text on the UI rect's object (empty descriptor when it has none).
  static TweenDescr TweenAlphaText(RectTransform* rect, float to, float time);
  /// Alpha of the UI text on `go` (empty descriptor when it has none).
  static TweenDescr TextAlpha(Object* go, float to, float time);

  // ---- relative moves (the target is computed once, now) ----------------------------------------------------------
  static TweenDescr TweenPosBy(Transform* tf, Vec3 offset, float time);
  static TweenDescr TweenPosByX(Transform* tf, float offsetX, float time);
  static TweenDescr TweenPosByY(Transform* tf, float offsetY, float time);
  static TweenDescr TweenPosByZ(Transform* tf, float offsetZ, float time);
  static TweenDescr TweenLocalPosBy(Transform* tf, Vec3 offset, float time);
  static TweenDescr TweenLocalPosByX(Transform* tf, float offsetX, float time);
  static TweenDescr TweenLocalPosByY(Transform* tf, float offsetY, float time);
  static TweenDescr TweenLocalPosByZ(Transform* tf, float offsetZ, float time);

  // ---- value tweens: 0.5 s until the caller sets the duration; values arrive through an update callback -----------
  /// From range.x to range.y; the first step shows range.x (SetFirstStepShowsStart).
  static TweenDescr Tween(Component* go, Vec2 range);
  static TweenDescr Tween(Object* go, Vec2 range);
  static TweenDescr Tween(Component* go, float from, float to);
  static TweenDescr Tween(Object* go, float from, float to);
  static TweenDescr Tween(Component* go, Color from, Color to);
  static TweenDescr Tween(Object* go, Color from, Color to);
  static TweenDescr Tween(Component* go, Vec3 from, Vec3 to);
  static TweenDescr Tween(Object* go, Vec3 from, Vec3 to);
  static TweenDescr Tween(Component* go, Vec2 from, Vec2 to);
  static TweenDescr Tween(Object* go, Vec2 from, Vec2 to);

  // ---- delayed calls ----------------------------------------------------------------------------------------------
  /// Runs `callback` once after `delayTime` seconds, on `go`'s scene object.
  static TweenDescr After(Component* go, float delayTime, ActionFn callback);
  /// The same with a callback receiving the tween's completion parameter.
  static TweenDescr After(Component* go, float delayTime, PayloadFn callback);
  /// Runs `callback` every `delayTime` seconds until the tween is cancelled.
  static TweenDescr Every(Component* go, float delayTime, ActionFn callback);

  // ---- setters and readers ----------------------------------------------------------------------------------------
  static void SetPosX(Transform* tf, float val);
  static void SetPosY(Transform* tf, float val);
  static void SetPosZ(Transform* tf, float val);
  static void SetLocalPosX(Transform* tf, float val);
  static void SetLocalPosY(Transform* tf, float val);
  static void SetLocalPosZ(Transform* tf, float val);
  /// The main colour of the renderer's own material on `tf`'s object; white when there is none (or no render module).
  [[nodiscard]] static Color TweenColor(Transform* tf);

  // ---- descriptor functions ---------------------------------------------------------------------------------------
  /// Cancels the tween `tweenId` held (no completion callback), then stores `descr`'s id in it.
  static TweenDescr setTweenId(TweenDescr descr, TweenID& tweenId);
  /// Stores the sequence's id in `tweenId`; nothing is cancelled.
  static TweenSequence setTweenId(TweenSequence seq, TweenID& tweenId);
  /// Elapsed time := duration x ratioPassed, applied at once.
  static TweenDescr GoToRatio(TweenDescr descr, float ratioPassed);
  /// Moves the tween by ratioPassed x duration when that stays strictly inside (0, duration); else nothing.
  static TweenDescr AddRatio(TweenDescr descr, float ratioPassed);
  /// Start value := (from, 0, 0), applied at once.
  static TweenDescr startFrom(TweenDescr descr, float from);
  static TweenDescr startFrom(TweenDescr descr, Vec3 from);
  /// Start colour := from (colour tweens), applied at once.
  static TweenDescr startFrom(TweenDescr descr, Color from);
  /// Start value := (range.x, 0, 0), end value := (range.y, 0, 0).
  static TweenDescr setRange(TweenDescr descr, Vec2 range);
  /// Swaps the start and end values.
  static TweenDescr flip(TweenDescr descr);
  /// Start value := (0, _alpha, 0): a colour tween then begins at alpha `_alpha` and its start colour.
  static TweenDescr setFromAlpha(TweenDescr descr, float _alpha);
  /// The update parameter := the descriptor itself.
  static TweenDescr setOnUpdateParmaSelf(TweenDescr ltdesc);
  /// Owner := `go` (the tween now ends with `go`); on a move, rotate or scale tween this changes what is driven.
  static TweenDescr bind(TweenDescr descr, Object* go);

  // ---- follow tweens (endless; cancel them through their TweenID) -------------------------------------------------
  static TweenDescr FollowDamp(Transform* tf, Transform* target, TweenProp prop, float smoothTime, float maxSpeed);
  static TweenDescr FollowLinear(Transform* tf, Transform* target, TweenProp prop, float moveSpeed);
  static TweenDescr FollowSpring(Transform* tf, Transform* target, TweenProp prop, float smoothTime, float maxSpeed,
                                 float friction, float accelRate);
  static TweenDescr FollowBounceOut(Transform* tf, Transform* target, TweenProp prop, float smoothTime,
                                    float maxSpeed, float friction, float accelRate, float hitDamping);

  // ---- game event bus ---------------------------------------------------------------------------------------------
  /// Registers `callback` for `eventEnum`, owned by `go`'s scene object (called while that object exists, also when
  /// inactive). Registering an equal callback again (the same lambda from the same place with the same captures,
  /// or the same member function of the same component) is ignored.
  static void Add(Component* go, GameEvent eventEnum, ListenerFn callback);
  /// Registers `method` of `go` (equal registrations are ignored).
  template <class T, class = std::enable_if_t<std::is_base_of_v<Component, T>>>
  static void Add(T* go, GameEvent eventEnum, void (T::*method)(GameEventArgs)) {
    Add(static_cast<Component*>(go), eventEnum, ListenerFn(MemberListener<T>{go, method}));
  }
  /// Registers an argument-less callback through a new adapter: registering it twice makes it run twice.
  static void Add(Component* go, GameEvent eventEnum, ActionFn callback);
  /// Calls every live listener of the event at once, in registration order; `go` is not used.
  static void Dispatch(Component* go, GameEvent eventEnum);
  static void Dispatch(Component* go, GameEvent eventEnum, Payload data);
  /// Makes the tween dispatch `_event` (no data) when it completes, through its parameter-taking completion
  /// callback (so not when it also has an argument-less one, and not when cancelled).
  static TweenDescr setOnComplete(TweenDescr descr, GameEvent _event);

  // ---- sequences and stop motion ----------------------------------------------------------------------------------
  /// A jump of `tf` to `targetPos` over `time`: x and z move linearly; y rises `height` above the start height
  /// with ease-out-sine during the first half of `time` and comes back down to the start height in the second.
  static TweenSequence TweenJump(Transform* tf, Vec3 targetPos, float height, float time);
  /// Switches the tween to the manual clock driven by TweenManualTime (0.1 s steps every 0.1 s of real time).
  static TweenDescr UseStopMotion(TweenDescr descr);

 private:
  template <class T>
  struct MemberListener {
    T* obj;
    void (T::*method)(GameEventArgs);
    void operator()(GameEventArgs e) const { (obj->*method)(std::move(e)); }
  };
};

}  // namespace sm
