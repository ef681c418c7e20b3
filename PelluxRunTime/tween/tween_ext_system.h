#pragma once
/// TweenExtSystem: tween starters for what the tween engine cannot move by itself — materials (a whole
/// material blended into another, colours, alphas, floats, vectors, texture scale and offset), sprite
/// colours, and rigid bodies that must travel through the physics engine instead of having their transform
/// set.
///
/// Each starter reads the current value, starts a value tween from it to the target and installs an update
/// callback that writes every value back; it returns the tween's TweenDescr for chaining (TweenExt style):
///
///   TweenExt::bind(TweenExtSystem::TweenColor(renderer->material(), red).SetDuration(0.3f), gameObject());
///
/// Durations default to 1 second, except TweenMaterial (the 0.5-second default of TweenExt::Tween). Material
/// tweens belong to the tween engine's hidden owner object (rebind them with TweenExt::bind to end them with
/// an object), except TweenMaterial (the renderer's object); sprite and body tweens belong to the sprite's or
/// body's object. Material tweens hold their material weakly: once it is gone they keep running and write
/// nothing. A null target gives the empty descriptor. Main thread only.
#include <memory>
#include <string_view>

#include "platform/core/math.h"
#include "platform/tween/tween_descr.h"

namespace sm {

class Material;
class Renderer;
class Rigidbody;
class SpriteRenderer;
class World;

class TweenExtSystem {
 public:
  TweenExtSystem() = delete;

  /// Seconds of every tween started here until the caller sets another (TweenMaterial: 0.5).
  static constexpr float DEFAULT_TIME = 1.0f;
  /// The texture property of the two-argument texture tweens.
  static constexpr const char* MAIN_TEXTURE = "_BaseMap";

  // ---- materials ------------------------------------------------------------------------------------------
  /// Blends the renderer's own material from (a snapshot of) its shared material at the call to `toMaterial`;
  /// the tween value runs 0 to 1. Owned by the renderer's object; 0.5 s.
  static TweenDescr TweenMaterial(Renderer* mainRenderer, std::shared_ptr<const Material> toMaterial);
  /// Makes room for `count` TweenMaterial tweens running at once in `world` (their blend records), so that they
  /// allocate nothing. For a level's load.
  static void ReserveMaterialTweens(World& world, int count);
  /// The main colour ("_BaseColor") from its current value to `to`.
  static TweenDescr TweenColor(const std::shared_ptr<Material>& _mat, Color to);
  /// The named colour from its current value to `to`.
  static TweenDescr TweenColor(const std::shared_ptr<Material>& _mat, std::string_view property, Color to);
  /// The main colour's alpha to `to`; red, green and blue stay as they were at the call.
  static TweenDescr TweenAlpha(const std::shared_ptr<Material>& _mat, float to);
  /// The main colour's alpha from range.x to range.y (whatever the alpha was; the first step shows range.x); RGB
  /// as at the call.
  static TweenDescr TweenAlpha(const std::shared_ptr<Material>& _mat, Vec2 range);
  /// The named colour's alpha, as the two above.
  static TweenDescr TweenAlpha(const std::shared_ptr<Material>& _mat, std::string_view property, float to);
  static TweenDescr TweenAlpha(const std::shared_ptr<Material>& _mat, std::string_view property, Vec2 range);
  /// The named float from its current value to `to`.
  static TweenDescr TweenFloat(const std::shared_ptr<Material>& _mat, std::string_view property, float to);
  /// The named float from range.x (the material is not read; the first step shows it) to range.y.
  static TweenDescr TweenFloat(const std::shared_ptr<Material>& _mat, std::string_view property, Vec2 range);
  /// The first two / three components of the named vector to `to`; the components the target does not give
  /// keep whatever the property holds at each step.
  static TweenDescr TweenVector(const std::shared_ptr<Material>& _mat, std::string_view property, Vec2 to);
  static TweenDescr TweenVector(const std::shared_ptr<Material>& _mat, std::string_view property, Vec3 to);
  /// The named texture's scale to `to`.
  static TweenDescr TweenTextureScale(const std::shared_ptr<Material>& _mat, std::string_view property,
                                      Vec2 to);
  /// The named texture's offset to the target offset `offset` (not a step added to it).
  static TweenDescr TweenTextureOffset(const std::shared_ptr<Material>& _mat, std::string_view property,
                                       Vec2 offset);
  /// The same on "_BaseMap".
  static TweenDescr TweenTextureScale(const std::shared_ptr<Material>& _mat, Vec2 to);
  static TweenDescr TweenTextureOffset(const std::shared_ptr<Material>& _mat, Vec2 offset);

  // ---- sprites --------------------------------------------------------------------------------------------
  /// A colour tween on the sprite's object from its colour to `toColor`; the tween engine writes each value
  /// into the object's sprite (no callback of its own).
  static TweenDescr TweenColor(SpriteRenderer* sprite, Color toColor);
  /// TweenColor to the sprite's current red, green and blue with alpha `to`.
  static TweenDescr TweenAlpha(SpriteRenderer* sprite, float to);

  // ---- rigid bodies (targets in world units) --------------------------------------------------------------
  /// Moves the body toward `to` through the physics engine at constant speed: each step travels
  /// (to − start) × frame time / duration from where the body is, whatever the ease. A body held back by a
  /// collision stays held back; the tween still completes after its duration.
  static TweenDescr TweenMove(Rigidbody* rgBody, Vec3 to);
  /// TweenMove to the body's transform position with one coordinate replaced.
  static TweenDescr TweenMoveX(Rigidbody* rgBody, float to);
  static TweenDescr TweenMoveY(Rigidbody* rgBody, float to);
  static TweenDescr TweenMoveZ(Rigidbody* rgBody, float to);
  /// TweenMove to the body's transform position + `offset`.
  static TweenDescr TweenPosBy(Rigidbody* rgBody, Vec3 offset);
  static TweenDescr TweenPosByX(Rigidbody* rgBody, float offset);
  static TweenDescr TweenPosByY(Rigidbody* rgBody, float offset);
  static TweenDescr TweenPosByZ(Rigidbody* rgBody, float offset);
  /// TweenMove by `to` given in the body's own axes (its forward and up; scale ignored).
  static TweenDescr TweenLocalPosBy(Rigidbody* rgBody, Vec3 to);
  static TweenDescr TweenLocalPosByX(Rigidbody* rgBody, float offset);
  static TweenDescr TweenLocalPosByY(Rigidbody* rgBody, float offset);
  static TweenDescr TweenLocalPosByZ(Rigidbody* rgBody, float offset);
};

}  // namespace sm
