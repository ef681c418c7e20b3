#pragma once
/// Blip: a ring (the disc on the same object) that pops open from nothing, stays, then widens outwards while
/// thinning away — a ripple marking a point.
///
/// Time line with the defaults: radius 0 → 1 and thickness 0 → 0.5 in 0.1 s; held until 0.3 s; by 0.6 s
/// radius 1.5 and thickness 0. A clone made by CloneAndPlay destroys itself `exitDuration` after its exit
/// begins.
#include "PelluxRunTime/effects/scene_effect_behavior.h"
#include "PelluxRunTime/tween/tween_id.h"

namespace sm {

class DiscShape;

class Blip : public SceneEffectBehavior {
  SM_COMPONENT(Blip, SceneEffectBehavior)
  static void Reflect(TypeBuilder<Blip>& t);

  float showDuration = 0.1f;  ///< seconds to open
  float stayDuration = 0.2f;  ///< seconds held open
  float exitDuration = 0.3f;  ///< seconds to widen and vanish
  float radius = 1;           ///< open radius, world units
  float thick = 0.5f;         ///< open ring thickness, world units
  TweenID radiusTween;        ///< the running radius tween
  TweenID thickTween;         ///< the running thickness tween

  /// The disc on this object (nullptr when there is none: the blip then does nothing).
  [[nodiscard]] DiscShape* disc() const;

  /// Moves to the world point `playPos`, then Play().
  void Play(Vec3 playPos);
  /// Opens the ring and schedules its exit; only on a live (playing) object, never on a template.
  void Play() override;
  /// Cancels the radius and thickness tweens and collapses the ring. An exit already scheduled still runs.
  void Hide() override;
  /// The exit: widens by `thick` while thinning to 0 over `exitDuration`; then destroys the object when
  /// destroyOnComplete.
  void Disapear();

  /// Editor action after `radius` or `thick` changed: the disc shows them and `preview` becomes 0.5.
  void OnRaidusAndThick();
  /// Editor action after `preview` changed: poses the disc at that point of the time line (0 closed, 0.5
  /// open, 1 gone).
  void OnPreview();
};

}  // namespace sm
