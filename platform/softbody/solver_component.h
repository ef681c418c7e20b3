#pragma once
/// SoftBodySolverComponent: a soft-body solver on a scene object. Every enabled SoftBodyActor below the object
/// (a descendant, at any depth, with no nearer enabled solver in between) is simulated by it.
///
/// Each fixed step (SoftStep phase, see soft_body_system.h) it gathers the scene's solid colliders from the physics
/// system (colliders on the actors' own objects are left out), steps the solver, moves every actor's object onto its
/// body (position = centre of mass, rotation = best-fit rotation) and hands each actor its contacts of the step.
/// Then it calls its contact listeners with the step's whole contact report. Colliders are not pushed back.
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/softbody/soft_body_solver.h"

namespace sm {

class Collider;
class SoftBodyActor;

class SoftBodySolverComponent final : public Component {
  SM_COMPONENT(SoftBodySolverComponent, Component)
  static void Reflect(TypeBuilder<SoftBodySolverComponent>& t);

  // Settings (editor-set), read when the solver is made at the first enable; see softbody::SoftBodySolverSettings.
  Vec3 gravity{0.0f, -9.81f, 0.0f};  ///< units/s^2
  int substeps = 4;
  int iterations = 1;
  bool particleCollision = true;     ///< actors of different phases collide
  int collisionMask = -1;            ///< collider layers the actors collide with (bit k = layer k; -1 = all)
  bool allowSleeping = true;
  float sleepSpeed = 0.05f;          ///< units/s
  float sleepTime = 0.5f;            ///< s
  float linearDamping = 0.0f;        ///< 1/s
  float contactReportDistance = 0.01f;  ///< units
  int threads = 0;                   ///< threads a step runs on; 0 = the hardware's, capped at 8; 1 = no workers
  int maxActors = 512;               ///< capacities, reserved when the solver is made
  int maxParticles = 512 * 160;

  /// The solver, or nullptr before the first enable. Owned by this component.
  [[nodiscard]] softbody::SoftBodySolver* solver() const { return solver_.get(); }
  /// Actors simulated now.
  [[nodiscard]] int actorCount() const { return int(actors_.size()); }
  /// The actor of a body of this solver, or nullptr.
  [[nodiscard]] SoftBodyActor* ActorOf(softbody::BodyId body) const;
  /// Collider contacts of the last step (all actors). Transient: valid until the next step.
  [[nodiscard]] std::span<const softbody::ContactReport> contacts() const;
  /// The scene collider behind a contact's collider id (the physics system's registry), or nullptr.
  [[nodiscard]] Collider* ColliderFromId(uint32_t colliderId) const;
  /// Applies `collisionMask` again (after changing it at run time); wakes every actor.
  void ApplyCollisionMask();

  /// Called after every step with this solver; `owner` ties the listener to a component's lifetime (it is
  /// dropped once the owner is gone). Listeners run outside the solver and may call anything.
  using ContactListener = std::function<void(SoftBodySolverComponent& solver)>;
  void AddContactListener(Component* owner, ContactListener listener);
  /// Removes every listener that `owner` added.
  void RemoveContactListeners(Component* owner);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  /// One fixed step: colliders, solver, actor transforms, contacts, listeners. Called by SoftBodySystem.
  void StepSolver(float dt);

 private:
  friend class SoftBodyActor;
  /// Puts `actor` into the simulation at its object's current pose and scale; false when the solver is full.
  bool AddActor(SoftBodyActor& actor);
  /// Takes `actor` out (its particles are freed).
  void RemoveActor(SoftBodyActor& actor);
  void CreateSolver();
  void SweepListeners();
  /// The solver phase for an actor: its own phase, or for -1 (and other negative values) one no other actor has.
  [[nodiscard]] int BodyPhase(const SoftBodyActor& actor);
  void GatherColliders();
  /// Sorts the step's contact reports into actorContacts_ and points every actor at its part.
  void HandOutContacts();
  /// Re-evaluates every actor below this object (after this solver was enabled or disabled).
  void RefreshActorsBelow();

  struct Listener {
    Ref<Component> owner;
    ContactListener call;
  };
  std::unique_ptr<softbody::SoftBodySolver> solver_;
  std::vector<SoftBodyActor*> actors_;              // simulated, in joining order
  std::vector<SoftBodyActor*> actorBySlot_;         // body slot (index1 - 1) -> actor
  std::vector<softbody::Collider> colliders_;       // this step's colliders, reserved
  // The step's contacts grouped by actor (in actors_ order, each in report order): every actor's contacts() is a
  // span of it. Reserved for the solver's contact capacity, so no step grows it.
  std::vector<softbody::ContactReport> actorContacts_;
  std::vector<Listener> listeners_;
  std::vector<Listener> pendingListeners_;  // added while listeners were being called
  bool notifying_ = false;
  int nextOwnPhase_ = -2;  // phases of their own count down from here; set phases are 0 or more
};

}  // namespace sm
