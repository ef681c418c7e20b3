#pragma once
/// BallLauncher: the player's cannon. It holds the next ball (a stopped preview of random size at the launcher),
/// aims at the target transform that a steering controller moves, shows the dashed aim line to where the aim ray
/// hits, and on the release of "Confirm" fires: the ball flies a straight, timed path just past the entry wall, then
/// enters the solver with the same speed. A cool-down follows every shot; after it a new preview is shown. The
/// level's completion ends the turns for good.
///
/// Turn cycle: ready -> release -> cool-down (line blinks out; ball in flight, then simulated) -> `coolDown` seconds
/// -> new preview, line back in its colour -> ready. Each flight finishes the ball it launched, even when a short
/// cool-down lets a second shot go before the first lands. Main thread only.
#include "PelluxRunTime/tween/game_event.h"
#include "PelluxRunTime/tween/tween_id.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace sm {

class AimLine;
class RayCast;
class SoftBall;
class SoftBallManager;

class BallLauncher : public Component {
  SM_COMPONENT(BallLauncher, Component)
  static void Reflect(TypeBuilder<BallLauncher>& t);

  Ref<SoftBallManager> manager;  // makes the balls
  Ref<RayCast> targetCast;       // the aim ray's query (finds the aim point)
  Ref<RayCast> wallCast;         // the ray query for the wall at the entry of the play area
  Ref<Transform> target;         // the point aimed at
  Ref<AimLine> aimLine;          // the dashed aim line
  float force = 10;              // units/s: the timed flight's speed and the start velocity in the solver
  float coolDown = 1;            // seconds from a launch to the next preview; keep it above the longest flight
  float maxWallDistance = 5;     // units flown when the wall ray finds nothing nearer
  Vec3 aimPos{0};                // the last aim point found (world)
  Ref<SoftBall> previewBall;     // the next ball: stopped, a child of the launcher
  Ref<SoftBall> launchBall;      // the ball last launched while it is in flight
  TweenID coolDownTween;         // the pending next turn

  /// The launcher's world position.
  [[nodiscard]] Vec3 castOrigin() const;
  /// The target's world position (the launcher's own without a target).
  [[nodiscard]] Vec3 castTarget() const;
  /// The unit vector from castOrigin() to the target (zero when they coincide).
  [[nodiscard]] Vec3 direction() const;
  /// A cool-down is running.
  [[nodiscard]] bool inCD() const { return coolDownTween.isTweening(); }
  /// The longest flight for a ball of `ballDiameter`: (maxWallDistance + diameter) / force, in seconds.
  [[nodiscard]] float LongestFlight(float ballDiameter) const;

  void Awake() override;
  void Start() override;
  void Update() override;

  /// Puts one ball of the smallest random size into the play area (at the manager) and simulates it.
  void SpawnInitBall();
  /// A new preview ball, and the aim line shown in its colour.
  void NewTurn();
  /// Makes the preview ball of a random size at the launcher (none when that size has no template).
  void SpawnPreviewBall();
  /// Uniform in the goal's randomRange, both ends included (0 without a goal: no ball).
  [[nodiscard]] int RandomBallSize() const;
  /// Casts the aim ray; the nearest hit becomes aimPos (kept on a miss).
  void RayCastUpdate();
  /// Hands the launcher's position and aimPos to the aim line.
  void AimUpdate();
  /// Fires on the release of "Confirm" when no cool-down runs.
  void CheckLaunch();
  /// Blinks the line out and schedules the next turn after `coolDown`.
  void StartCoolDown();
  /// Sends the preview ball on its timed flight (nothing without a preview).
  void LaunchBall();
  /// Distance to the nearest wall hit along the aim, at most maxWallDistance.
  [[nodiscard]] float GetDistanceToWall();
  /// The end of `ball`'s flight: into the solver with a velocity of force along the aim.
  void StartLaunchBallPhysics(SoftBall* ball);

 private:
  void OnLevelComplete(GameEventArgs e);
};

}  // namespace sm
