#pragma once
/// Colour infection: balls fired into a group colour the "Player" balls they touch.
///
/// RigidBall infects every "Player" ball it begins to touch (its own state plays no part). BallShooter fires a clone
/// of its template ball at its target on each release of "Confirm". ColorInfector, on the soft-body solver's object,
/// reads the solver's contact report after every step: each contact closer than 0.01 is traced to the scene
/// collider the soft body touched; a "Player" RigidBall there is infected, and so is a "Player" soft ball touching
/// one (its renderers fade to `infectedColor`). Each ball is infected once through the report (contacts repeat
/// every step while bodies rest together). Main thread only.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/softbody/solver_component.h"

namespace sm {

class Collider;
class Renderer;
class Rigidbody;

class RigidBall final : public Component {
  SM_COMPONENT(RigidBall, Component)
  static void Reflect(TypeBuilder<RigidBall>& t);

  Ref<Rigidbody> rgBody;                   // the ball's body
  Ref<Renderer> mainRenderer;              // the visible mesh; its own material copy is recoloured
  Color infectedColor{1, 0.3f, 0.3f, 1};   // the colour of an infected ball
  bool infected = false;                   // true once infected

  /// Changes the body's velocity by `force` (units/s), whatever its mass.
  void AddForce(Vec3 force);
  /// Infected: fades the main colour to `infectedColor` over 0.1 s (again from where it is when already infected).
  void GetInfected();

  void OnContactBegin(const Contact& contact) override;
};

/// Fires a clone of `template` towards `target` at `force` units/s on every release of "Confirm".
class BallShooter final : public Component {
  SM_COMPONENT(BallShooter, Component)
  static void Reflect(TypeBuilder<BallShooter>& t);

  Ref<Object> templateObject;  // "template" in content: an inactive ball with a RigidBall, cloned beside itself
  Ref<Transform> target;       // the point aimed at
  float force = 10;            // launch speed, units/s

  /// The unit vector from the template to the target; zero when they coincide (or either is missing).
  [[nodiscard]] Vec3 direction() const;
  /// Fires one ball now; returns it (nullptr without a template or a RigidBall on it).
  RigidBall* Fire();

  void Update() override;
};

class ColorInfector final : public Component {
  SM_COMPONENT(ColorInfector, Component)
  static void Reflect(TypeBuilder<ColorInfector>& t);

  static constexpr float CONTACT_DISTANCE = 0.01f;  ///< contacts at least this far apart are ignored

  Color infectedColor{1, 0.3f, 0.3f, 1};  // what an infected soft ball fades to

  /// The solver on this object (found at creation), or nullptr.
  [[nodiscard]] SoftBodySolverComponent* solver() const { return solver_.get(); }
  /// The scene colliders the soft bodies touched in the last step (closer than CONTACT_DISTANCE), in report order,
  /// one entry per contact.
  [[nodiscard]] const std::vector<Ref<Collider>>& touched() const { return touched_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnReport(SoftBodySolverComponent& solver);
  void InfectSoft(Object& ball);
  Ref<SoftBodySolverComponent> solver_;
  std::vector<Ref<Collider>> touched_;
  std::vector<Ref<Object>> infectedSoft_;
};

}  // namespace sm
