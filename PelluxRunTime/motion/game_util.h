#pragma once
/// GameUtil: the flat set of small, stateless helpers that scripts call instead of repeating engine boilerplate —
/// transform records, objects and components, tags, scenes, ranges, random choice, colours, rigid-body constraints,
/// UI pointer tests, physics time, and the motion math (rotation smoothing, axis rotation, spins, per-frame
/// approach, look-at, scaling about a pivot, random points and rotations).
///
/// Everything is static, keeps no state between calls and runs on the main thread. Functions that act on an object
/// take it first; those that start a tween return the tween engine's descriptor so callers can still chain on it.
/// A range is a 2-vector read as (x = low end, y = high end). Clamps apply "below the lower bound gives the lower
/// bound, otherwise above the upper bound gives the upper bound", also for descending ranges (bounds not swapped).
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "PelluxRunTime/motion/rigidbody_data.h"
#include "PelluxRunTime/motion/transform_data.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/tween/tween_descr.h"

namespace sm {

struct Contact;
struct Gradient;
class Collider;
class RectTransform;
class Rigidbody;

class GameUtil {
 public:
  GameUtil() = delete;

  // ---- transform records ----------------------------------------------------------------------------------------
  /// The five current pose values of `transform`.
  [[nodiscard]] static TransformData Copy(const Transform& transform);
  /// Sets local position, local rotation and local scale from `data`, in that order (its world fields are unused).
  static void RestoreLocal(Transform& transform, const TransformData& data);

  // ---- objects and components -----------------------------------------------------------------------------------
  /// Puts `go` under `tf`, then zeroes its local position and angles and sets its local scale to one.
  static void SetAsChild(Object& go, Transform* tf);
  /// The `Type` component on `gameObject`, added when it has none.
  template <class Type>
  static Type* GetOrAddComponent(Object& gameObject) {
    if (Type* t = gameObject.GetComponent<Type>()) return t;
    return gameObject.AddComponent<Type>();
  }
  /// Destroys the object of every child of `parentTF`, last child first (removed at the end of the frame).
  static void DestroyAllChildren(Transform& parentTF);
  /// A new empty object named `_name` at the world origin, kept across scene loads; nullptr without a world.
  static Object* NewSingleton(std::string _name);
  /// A new run-long object at the origin carrying a new `Type`, named "~" + the type's registered name.
  /// The component's creation hook runs before the object is kept and named. nullptr without a world.
  template <class Type>
  static Type* NewSingleton() {
    World* w = World::Current();
    if (!w) {
      NoWorld("NewSingleton");
      return nullptr;
    }
    Object* o = w->CreateObject("GameObject");
    o->transform()->SetPosition(Vec3(0));
    Type* c = o->AddComponent<Type>();
    w->DontDestroyOnLoad(o);
    o->name = "~" + Type::StaticType().name;
    return c;
  }

  // ---- tags ---------------------------------------------------------------------------------------------------
  /// The collider's object has tag `_tag` (false for a missing collider).
  [[nodiscard]] static bool Is(const Collider* _collider, std::string_view _tag);
  [[nodiscard]] static bool IsNot(const Collider* _collider, std::string_view _tag) { return !Is(_collider, _tag); }
  /// The other object of a contact record has tag `_tag`.
  [[nodiscard]] static bool Is(const Contact& _collision, std::string_view _tag);
  [[nodiscard]] static bool IsNot(const Contact& _collision, std::string_view _tag) { return !Is(_collision, _tag); }

  // ---- scenes ---------------------------------------------------------------------------------------------------
  /// Loads the build-list scene named `sceneName` at the end of this frame, replacing the current one. An unknown
  /// name is logged and changes nothing.
  static void OpenScene(std::string_view sceneName);
  /// OpenScene with the active scene's name.
  static void ReloadScene();

  // ---- ranges and numbers ---------------------------------------------------------------------------------------
  /// low + (high − low) × percent, percent clamped to 0..1.
  [[nodiscard]] static float Lerp(Vec2 range, float percent);
  /// Lerp, then clamped with low as lower and high as upper bound.
  [[nodiscard]] static float ClampLerp(Vec2 range, float ratio);
  /// `input`'s place in `range` (0 for an empty range, else clamped to 0..1) mapped onto `toRange`, clamped to it.
  [[nodiscard]] static float Remap(Vec2 range, float input, Vec2 toRange);
  /// `input` clamped: low below low, else high above high.
  [[nodiscard]] static float Clamp(Vec2 range, float input);
  /// The range's y, as it stands (no comparison).
  [[nodiscard]] static float Max(Vec2 range) { return range.y; }
  /// The range's x, as it stands (no comparison).
  [[nodiscard]] static float Min(Vec2 range) { return range.x; }
  /// A uniformly random float from low to high, both ends included.
  [[nodiscard]] static float Random(Vec2 range);
  /// |input − compare| < torrence (strict).
  [[nodiscard]] static bool IsNear(float input, float compare, float torrence);
  /// min < input < max (both strict).
  [[nodiscard]] static bool InRangeX(float input, float min, float max);
  /// origin.y > compare.y.
  [[nodiscard]] static bool HigherThan(Vec3 origin, Vec3 compare) { return origin.y > compare.y; }
  /// origin.y < compare.y.
  [[nodiscard]] static bool LowerThan(Vec3 origin, Vec3 compare) { return origin.y < compare.y; }
  /// `orgVec` with its x replaced.
  [[nodiscard]] static Vec3 SetX(Vec3 orgVec, float _x) { return {_x, orgVec.y, orgVec.z}; }
  /// `orgVec` with its y replaced.
  [[nodiscard]] static Vec3 SetY(Vec3 orgVec, float _y) { return {orgVec.x, _y, orgVec.z}; }
  /// `orgVec` with its z replaced.
  [[nodiscard]] static Vec3 SetZ(Vec3 orgVec, float _z) { return {orgVec.x, orgVec.y, _z}; }
  /// The squared length is greater than 1e-15.
  [[nodiscard]] static bool NotZeroMagnitue(Vec3 orgVec);
  /// The squared length of the 2-vector is greater than 1e-15.
  [[nodiscard]] static bool NotZeroMagnitue(Vec2 orgVec);

  // ---- random choice --------------------------------------------------------------------------------------------
  /// The element at a uniformly random index; a default T (with a log line) for an empty collection.
  template <class T>
  [[nodiscard]] static T Random(std::span<const T> _array) {
    if (_array.empty()) {
      EmptyChoice();
      return T{};
    }
    return _array[size_t(sm::Random::Range(0, int(_array.size())))];
  }
  template <class T>
  [[nodiscard]] static T Random(const std::vector<T>& _list) {
    return Random(std::span<const T>(_list));
  }
  template <class T, size_t N>
  [[nodiscard]] static T Random(const T (&_array)[N]) {
    return Random(std::span<const T>(_array, N));
  }

  // ---- colours and gradients ------------------------------------------------------------------------------------
  /// The colour with its hue turned half way round (same saturation and value); alpha 1.
  [[nodiscard]] static Color Negetive(Color color);
  /// The colour of key `idx`; out of range: white, with a log line.
  [[nodiscard]] static Color GetColor(const Gradient& gradient, int idx);
  /// The colour of the first key.
  [[nodiscard]] static Color GetStart(const Gradient& gradient);
  /// The colour of the last key.
  [[nodiscard]] static Color GetEnd(const Gradient& gradient);
  /// Replaces the colour of key `idx` (its time stays); out of range: logged, nothing changes.
  static void SetColor(Gradient& gradient, int idx, Color color);
  /// SetColor on the first key.
  static void SetStart(Gradient& gradient, Color color);
  /// SetColor on the last key.
  static void SetEnd(Gradient& gradient, Color color);

  // ---- rigid bodies ---------------------------------------------------------------------------------------------
  /// The body's current constraint flags.
  [[nodiscard]] static RigidbodyData SaveData(const Rigidbody& rgBody);
  /// Freezes all six axes (126).
  static void Freeze(Rigidbody& rgBody);
  /// Sets the constraints to `data`'s flags, or clears them all when no data is given.
  static void UnFreeze(Rigidbody& rgBody, std::optional<RigidbodyData> data = std::nullopt);

  // ---- UI pointer tests (screen pixels, origin bottom-left) ------------------------------------------------------
  /// The screen point lies inside the UI rect (overlay canvas, no camera).
  [[nodiscard]] static bool ContainPoint(const RectTransform& rect, Vec2 pos);
  /// ContainPoint at the primary pointer position.
  [[nodiscard]] static bool ContainMousePos(const RectTransform& rect);
  /// The current UI event system finds a UI element under the primary pointer; false when there is no event system.
  [[nodiscard]] static bool IsPointerOverUI();

  // ---- time -----------------------------------------------------------------------------------------------------
  // The class's audio member is GameUtilAudio::Play (PelluxRunTime/effects/audio.h): it calls the effects module's
  // Audio player, and effects depends on this module, not the other way round.
  /// Physics step := 0.02 s × time scale (never below 0.0001 s), so slow motion keeps the steps per game second.
  static void UpdatePhysicsTimeScale();

  // ---- motion math ----------------------------------------------------------------------------------------------
  /// One critically damped smoothing step of `rot` toward `target` over this frame's time, along the shorter arc.
  /// `deriv` is the caller's carried rate of change of (x, y, z, w); start it at zero. A zero frame time returns
  /// `rot` and leaves `deriv` alone. `time` in seconds; `maxSpeed` limits the change (infinity: no limit).
  [[nodiscard]] static Quat SmoothDamp(Quat rot, Quat target, Vec4& deriv, float time, float maxSpeed);
  /// `orgVec` rotated by `amount` degrees about the axis `direction` selects: ±z → ±x, ±y → ±z, ±x → ±y, anything
  /// else → +x (directions compared within a squared distance of 1e-10).
  [[nodiscard]] static Vec3 Rotate(Vec3 orgVec, Vec3 direction, float amount);
  /// Rotate by 90 degrees.
  [[nodiscard]] static Vec3 Rotate90(Vec3 orgVec, Vec3 direction) { return Rotate(orgVec, direction, 90); }
  /// (p.x, 0, p.y) × magnitute for a uniformly random point p of the unit disc.
  [[nodiscard]] static Vec3 RandomInCircleXZ(float magnitute);
  /// (p.x, p.y, 0) × magnitute.
  [[nodiscard]] static Vec3 RandomInCircleXY(float magnitute);
  /// (0, p.y, −p.x) × magnitute.
  [[nodiscard]] static Vec3 RandomInCircleYZ(float magnitute);
  /// Turns `transform` about the world point `center` (position and rotation) around a random axis by a random
  /// whole number of degrees from 0 to 359.
  static void RandomRotation(Transform& transform, Vec3 center);
  /// Sets the world rotation to a uniformly random rotation.
  static void RandomRotation(Transform& transform);
  /// World rotation := interpolation toward `rotation` by frame time × lerpSpeed (limited to 0..1).
  static void LerpRotation(Transform& tf, Quat rotation, float lerpSpeed);
  /// The same toward the look rotation of `direction`.
  static void LerpRotation(Transform& tf, Vec3 direction, float lerpSpeed);
  /// World position moves the share clamp01(frame time × lerpSpeed) of the way to `targetPos`.
  static void LerpPosition(Transform& tf, Vec3 targetPos, float lerpSpeed);
  /// Local scale moves the share clamp01(frame time × lerpSpeed) of the way to `targetScale`.
  static void LerpScale(Transform& tf, Vec3 targetScale, float lerpSpeed);
  /// A one-second tween (the engine's default ease) turning `tf` to look at the world point `target`; both
  /// rotations are taken now, so later moves of either do not change where it ends.
  static TweenDescr TweenLookAt(Transform& tf, Vec3 target);
  /// `amount` turns about the local `aroundAxis` in 0.8 s, easing in and out (cubic).
  static TweenDescr Spin(Transform& transform, Vec3 aroundAxis, float amount);
  static TweenDescr SpinX(Transform& transform, float amount) { return Spin(transform, math::RIGHT, amount); }
  static TweenDescr SpinY(Transform& transform, float amount) { return Spin(transform, math::UP, amount); }
  static TweenDescr SpinZ(Transform& transform, float amount) { return Spin(transform, math::FORWARD, amount); }
  /// A steady spin of `amount` turns every 0.8 s about the local axis, repeating for ever (linear).
  static TweenDescr AutoSpinX(Transform& transform, float amount);
  static TweenDescr AutoSpinY(Transform& transform, float amount);
  static TweenDescr AutoSpinZ(Transform& transform, float amount);
  /// Local scale := `newScale` while the parent-space point `pivot` stays put. An axis whose current scale is zero
  /// keeps its position offset (there is no ratio to apply).
  static void ScaleAround(Transform& target, Vec3 pivot, Vec3 newScale);
  /// Local scale ×= `scaleFactor` (per axis) while `pivot` stays put.
  static void ScaleAroundRelative(Transform& target, Vec3 pivot, Vec3 scaleFactor);

 private:
  static void NoWorld(const char* what);
  static void EmptyChoice();
};

}  // namespace sm
