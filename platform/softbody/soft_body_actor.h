#pragma once
/// SoftBodyActor: a soft ball in a soft-body solver, on its scene object.
///
/// The actor is simulated exactly while it is enabled on an active object that lies below an enabled
/// SoftBodySolverComponent (see solver_component.h). On entering, its body is built from the blueprint fields at
/// the object's current world position, rotation and scale (lossyScale), at rest; on leaving, the body is freed and
/// the transform is no longer driven. While simulated the solver moves the object every fixed step (position = the
/// body's centre of mass, rotation = its best-fit rotation); moving the transform yourself is overwritten at the
/// next step, so use Teleport.
#include <span>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/physics/force_mode.h"
#include "platform/softbody/soft_body_solver.h"

namespace sm {

class SoftBodySolverComponent;


class SoftBodyActor final : public Component {
  SM_COMPONENT(SoftBodyActor, Component)
  static void Reflect(TypeBuilder<SoftBodyActor>& t);

  // Blueprint (editor-set), read when the actor enters a solver; see softbody::BallBlueprint for units.
  int particleCount = 128;
  float radius = 0.5f;            ///< units before the object's scale
  float particleRadius = 0.0f;    ///< 0 = automatic
  float stiffness = 20.0f;        ///< Hz
  float surfaceStiffness = 0.0f;  ///< Hz
  float pressure = 1.0f;
  float volumeCompliance = 0.0f;
  float density = 1.0f;
  float friction = 0.5f;
  float restitution = 0.0f;
  float damping = 60.0f;          ///< 1/s
  float angularDamping = 4.0f;    ///< 1/s
  float rollingResistance = 0.12f;  ///< the roll's loss at a contact (see BallBlueprint)
  int collisionPhase = -1;        ///< actors of the same phase pass through each other; -1 = a phase of its own

  /// The blueprint fields as the solver reads them when the actor enters it.
  [[nodiscard]] softbody::BallBlueprint Blueprint() const;

  /// True while the actor is in a solver.
  [[nodiscard]] bool isSimulated() const { return solver_ != nullptr; }
  /// The solver simulating the actor, or nullptr.
  [[nodiscard]] SoftBodySolverComponent* solverComponent() const { return solver_; }
  /// The body's handle in the solver (none while not simulated).
  [[nodiscard]] softbody::BodyId body() const { return body_; }

  /// Changes the body's velocity (mode VelocityChange: by exactly `force`, whatever the mass). Logged and ignored
  /// while not simulated.
  void AddForce(Vec3 force, ForceMode mode = ForceMode::VelocityChange);
  /// The collision phase as set (kept while not simulated and applied on entering); -1 = a phase of its own.
  [[nodiscard]] int GetCollisionPhase() const { return collisionPhase; }
  /// Sets the phase: 0 or more shares it with every actor of that phase, -1 gives the actor a phase of its own.
  void SetCollisionPhase(int phase);
  /// Moves the body, rebuilt in its rest shape and at rest, to a world pose (and the object with it). While not
  /// simulated only the object moves.
  void Teleport(Vec3 position, Quat rotation);

  /// Centre-of-mass velocity, units/s (zero while not simulated).
  [[nodiscard]] Vec3 linearVelocity() const;
  /// Surface particle centres in world units, for mesh deformation (empty while not simulated). Transient: valid
  /// until the next fixed step or until any actor enters or leaves the solver.
  [[nodiscard]] std::span<const Vec3> particlePositions() const;
  /// Rest offsets of the particles in the object's frame, index for index with particlePositions().
  [[nodiscard]] std::span<const Vec3> restPositions() const;
  /// Surface triangles over the particles (indices into particlePositions()).
  [[nodiscard]] std::span<const softbody::Triangle> triangles() const;
  /// Radius of each particle (world units; 0 while not simulated).
  [[nodiscard]] float simulatedParticleRadius() const;
  /// Volume now over volume at rest (1 while not simulated).
  [[nodiscard]] float volumeRatio() const;
  /// Collider contacts of this actor in the last step (body, particle, collider id, distance, normal, point), in
  /// the solver's report order. Transient: valid until the next fixed step.
  [[nodiscard]] std::span<const softbody::ContactReport> contacts() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnParentChanged() override;
  void OnDestroy() override;

  /// Joins or leaves solvers to match where the object is now (the hooks call it; public for the solver).
  void RefreshMembership();

 private:
  friend class SoftBodySolverComponent;
  [[nodiscard]] SoftBodySolverComponent* FindSolver() const;
  void Leave();

  SoftBodySolverComponent* solver_ = nullptr;  // owner of body_; it clears this when it goes away
  softbody::BodyId body_;
  // This actor's part of the solver component's contact buffer (one buffer for all actors, reserved up front).
  uint32_t contactBegin_ = 0;
  uint32_t contactCount_ = 0;
};

}  // namespace sm
