#pragma once
/// SoftBall: the game's piece, a squashy ball of size step n (showing 2^n) simulated by the soft-body solver.
///
/// A ball is either simulated (a child of the ball manager's object, so the solver moves it; this component and its
/// contact sphere enabled) or stopped (a root object, or a child of the launcher or the goal, not in the solver,
/// free to be placed or tweened). Every simulated ball checks its contacts each frame: an equal ball is merged with
/// it, any other ball is pushed away by this ball's own motion. A merge stops both balls, tints them towards the next
/// size's colour and slides them together for `mergeTime`; then the manager makes the next-size ball in their place
/// and both are destroyed. Main thread only.
#include <memory>
#include <string>

#include "PelluxRunTime/tween/tween_id.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace sm {

class LastPos;
class Material;
class OverlapSphere;
class Renderer;
class SceneLabelAgent;
class SoftBodyActor;
class SphereCollider;

class SoftBall : public Component {
  SM_COMPONENT(SoftBall, Component)
  static void Reflect(TypeBuilder<SoftBall>& t);

  Ref<Renderer> mainRenderer;        // the visible mesh; its shared material is the colour of the ball's size
  Ref<SoftBodyActor> bodyActor;      // the ball's body in the soft-body solver
  Ref<LastPos> lastPos;              // motion sampler: `direction` since the last sample point, `delta` its length
  Ref<SphereCollider> sphereCollider;// contact sphere on a direct child; enabled only while simulated
  Ref<OverlapSphere> overlapSphere;  // the contact query (own layer mask and capacity)
  Ref<SceneLabelAgent> labelAgent;   // the number label
  int ballSize = 1;                  // size step n >= 1, from the template (never written at run time)
  float pushForce = 4;               // push gain: velocity change per unit of this ball's last displacement
  Vec3 mergeForce{0};                // units/s handed on to the merged ball; set when a merge begins
  Ref<SoftBall> mergedBall;          // the partner of the merge under way
  float mergeTime = 0.1f;            // seconds the two balls take to slide together
  TweenID matTween;                  // the running colour tween

  /// 2 x the radius set on the contact sphere (its own radius, not scaled by the object); 0 without one.
  [[nodiscard]] float diameter() const;
  /// The shared material of the main renderer (the colour of the ball's size); nullptr without a renderer.
  [[nodiscard]] std::shared_ptr<Material> shareMaterial() const;
  /// The transform of the ball's parent (the manager's while simulated); nullptr at the root.
  [[nodiscard]] Transform* body() const;
  /// The ball's number 2^ballSize as decimal text ("2", "4", ..., "4096").
  [[nodiscard]] std::string NumberText() const;

  /// The contact check (each frame while simulated): merges with the first equal ball found, pushes the others.
  void CollisionUpdate();
  /// Starts a merge with `otherBall`: both stop, tint and slide to the meet point; OnMergeEnd follows.
  void Merge(SoftBall* otherBall);
  /// The end of the merge slide: the manager makes the next-size ball, then both balls are destroyed.
  void OnMergeEnd();
  /// Pushes `otherBall` away from this ball in proportion to this ball's last displacement.
  void PushBall(SoftBall* otherBall);

  /// Enables the ball and its contact sphere and hands it to the manager (into the solver, with a new phase).
  void StartSimulation();
  /// Detaches the ball (a root object, out of the solver) and disables it and its contact sphere.
  void StopSimulation();
  /// Changes the body's velocity by `force` (units/s), whatever its mass.
  void AddForce(Vec3 force);
  /// Teleports the body to `pos` (world), turned a further 1 degree about each of its own axes.
  void SetPosition(Vec3 pos);
  /// Sets the body's collision phase (bodies of different phases collide).
  void SetActorPhase(int phase);
  /// The ball casts no shadow.
  void DisableShadow();
  /// Starts the 0.4 s colour change to the next size's material; nothing while one runs or without that material.
  void TweenMaterial();

  void Awake() override;
  void Update() override;
};

/// Marks the contact sphere's object of a ball template (no fields, no behaviour).
class SoftBallCollider : public Component {
  SM_COMPONENT(SoftBallCollider, Component)
};

/// Marks a ball template's settings object (no fields, no behaviour).
class SoftBallSetting : public Component {
  SM_COMPONENT(SoftBallSetting, Component)
};

}  // namespace sm
