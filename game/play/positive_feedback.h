#pragma once
/// PositiveFeedback: the reward around merges and wins. For each merge it replays the scene's one blip at the new
/// ball, throws a splash of particles in the new ball's colour and plays a medium haptic tap; when the level is
/// complete it gives a light screen shake. One per level scene, referenced by the ball manager.
#include "PelluxRunTime/tween/game_event.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace sm {

class ParticleSystem;
class SoftBall;

class PositiveFeedback : public Component {
  SM_COMPONENT(PositiveFeedback, Component)
  static void Reflect(TypeBuilder<PositiveFeedback>& t);

  /// A scene object carrying a Blip; moved and replayed for every merge, never cloned (so it must not destroy
  /// itself on completion).
  Ref<Object> blipEffect;
  /// The splash template, cloned for every merge and destroyed 3 seconds later.
  Ref<ParticleSystem> blood;
  /// Splash clones made ahead when the feedback wakes (World::Prefill), so that merges allocate none; more merges
  /// within a splash's lifetime make (and log) fresh ones.
  int prefillSplashes = 12;

  /// Seconds a splash clone lives.
  static constexpr float SPLASH_LIFETIME = 3.0f;

  /// Feedback for a merge whose result is `ball`: blip, splash in the ball's colour, haptic tap.
  void Merge(SoftBall* ball);
  /// Moves the blip to `position` (world) and plays it (restarting it when it still plays).
  void Blip(Vec3 position);
  /// One medium-impact haptic tap.
  void Taptic();

  /// Registers for the win and fills the splash pool.
  void Awake() override;

 private:
  void PlayBlood(Vec3 position, Color color);
  void OnLevelComplete(GameEventArgs e);
};

}  // namespace sm
