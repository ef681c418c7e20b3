#pragma once
/// MergingBall and MergeBallLauncher: the merge play on ordinary rigid bodies.
///
/// Two "Player" balls of one size that collide merge (both must carry the tag; the faster as they met is swallowed): the faster is swallowed by the slower, which grows one size at
/// once (body and collider), lets its mesh catch up with an elastic bounce and takes the colour of the new size. The
/// swallowed ball leaves the simulation (collider off, body out of the physics, so it no longer falls), slides into
/// the centre of its consumer for 0.2 s and is destroyed. A growing ball (during its 0.4 s bounce) and a swallowed
/// one never merge, so contacts that arrive in the same step after a merge change nothing. Main thread only.
#include <optional>
#include <vector>

#include "PelluxRunTime/tween/tween_id.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace sm {

class Renderer;
class Rigidbody;

class MergingBall final : public Component {
  SM_COMPONENT(MergingBall, Component)
  static void Reflect(TypeBuilder<MergingBall>& t);

  static constexpr float DEFAULT_SCALE_DELTA = 1.3f;

  Ref<Rigidbody> rgBody;        // the ball's body
  Ref<Renderer> mainRenderer;   // the visible mesh, on a child; its own material copy is recoloured
  std::vector<Color> colors;    // colour of size k at k - 1
  int ballSize = 1;             // size step, 1..colors.size()
  float scaleDelta = DEFAULT_SCALE_DELTA;  // growth per size step (> 0; other values are refused for the default)
  TweenID scaleTween;           // the running growth bounce

  /// True during the growth bounce.
  [[nodiscard]] bool merging() const { return scaleTween.isTweening(); }
  /// True from ConsumedBy on: the ball is on its way into another and takes no further part.
  [[nodiscard]] bool consumed() const { return consumed_; }
  /// The colour of the ball's size; none when `colors` has no entry for it.
  [[nodiscard]] std::optional<Color> color() const;
  /// The body's squared speed (compared only).
  [[nodiscard]] float velocityMagnitude() const;
  /// The number of colours: the largest size.
  [[nodiscard]] int maxSize() const { return int(colors.size()); }

  /// Changes the body's velocity by `force` (units/s), whatever its mass.
  void AddForce(Vec3 force);
  /// One size up (up to maxSize): body and collider grow by scaleDelta at once, the mesh follows with a bounce.
  void GrowUp();
  /// Swallowed by `consumer`: new colour, out of the simulation, slides into its centre for 0.2 s, then destroyed.
  void ConsumedBy(MergingBall* consumer);
  /// Whether `ballA` would be swallowed by `ballB`: same size, neither growing nor swallowed, A strictly faster.
  [[nodiscard]] static bool CanMerge(const MergingBall* ballA, const MergingBall* ballB);
  /// The same with the squared speeds given (a contact compares the speeds the balls met with).
  [[nodiscard]] static bool CanMerge(const MergingBall* ballA, const MergingBall* ballB, float speedA2, float speedB2);

  void Awake() override;
  void Start() override;
  void OnContactBegin(const Contact& contact) override;

 private:
  void TweenColor();
  void UpdateBallColor();
  bool consumed_ = false;
};

/// Fires a clone of `template` towards `target` at `force` units/s on every release of "Confirm".
class MergeBallLauncher final : public Component {
  SM_COMPONENT(MergeBallLauncher, Component)
  static void Reflect(TypeBuilder<MergeBallLauncher>& t);

  Ref<Object> templateObject;  // "template" in content: an inactive ball, cloned beside itself
  Ref<Transform> target;       // the point aimed at
  float force = 10;            // launch speed, units/s

  /// The unit vector from the template to the target; zero when they coincide (or either is missing).
  [[nodiscard]] Vec3 direction() const;
  /// Fires one ball now; returns it (nullptr without a template or a MergingBall on it).
  MergingBall* Fire();

  void Update() override;
};

}  // namespace sm
