#pragma once
/// SceneEffectBehavior: base of one-shot scene effects that play when they appear and can be cloned at any
/// world point through one static call. The first effect created in the scene is the template of those
/// clones.
///
///   SceneEffectBehavior::CloneAndPlay(ball->transform()->position());  // a ring where the ball merged
///
/// Derived effects override Play() and Hide(). Main thread only.
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace sm {

class SceneEffectBehavior : public Component {
  SM_COMPONENT(SceneEffectBehavior, Component)
  static void Reflect(TypeBuilder<SceneEffectBehavior>& t);

  /// Destroy the effect's object once it has finished (set on clones).
  bool destroyOnComplete = false;
  /// Editor pose of the effect along its animation, 0..1 (see the derived types' OnPreview).
  float preview = 0.5f;

  /// The first effect created (none once it is destroyed, until the next one is created): the template of
  /// CloneAndPlay.
  static inline Ref<SceneEffectBehavior> firstClone;

  /// Clones `firstClone` at the world point `playPos` with the template's rotation, plays the clone and marks
  /// it to destroy itself when done. Nothing when there is no template. The clone plays once more at its
  /// first frame.
  static void CloneAndPlay(Vec3 playPos);

  /// Plays the effect (empty here).
  virtual void Play() {}
  /// Stops and hides the effect (empty here).
  virtual void Hide() {}

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace sm
