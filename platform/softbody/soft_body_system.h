#pragma once
/// The world system that steps every enabled SoftBodySolverComponent once per fixed step (SoftStep phase).
///
/// It runs before the physics system's SoftStep (ORDER below PhysicsWorld::ORDER), so colliders that follow soft
/// bodies are synced after the bodies moved. Created by the first solver component that is enabled.
#include <map>
#include <vector>

#include "platform/softbody/ball_shape.h"

#include "platform/core/system.h"

namespace sm {

class SoftBodySolverComponent;

class SoftBodySystem final : public WorldSystem {
 public:
  /// Steps before the physics system's SoftStep (which has order 100).
  static constexpr int ORDER = 50;
  explicit SoftBodySystem(World& w);

  /// Adds a solver to the steps (from its OnEnable); idempotent.
  void Register(SoftBodySolverComponent* solver);
  /// Removes a solver (from its OnDisable / OnDestroy).
  void Unregister(SoftBodySolverComponent* solver);
  /// Solvers stepped each fixed step, in the order they were enabled.
  [[nodiscard]] const std::vector<SoftBodySolverComponent*>& solvers() const { return solvers_; }

  /// The solver's rest shape for bodies of `particleCount` particles (SoftBodySolver::BuildRestShape), built on
  /// first use and kept for the world, so stopped balls can be drawn without a body; nullptr for counts the solver
  /// refuses.
  [[nodiscard]] const softbody::BallShape* RestShape(int particleCount);

  void SoftStep(float dt) override;
  /// Each registered solver live and its slot map sound (SoftBodySolver::ValidateSlots).
  [[nodiscard]] std::string Validate() const override;

 private:
  std::vector<SoftBodySolverComponent*> solvers_;
  std::map<int, softbody::BallShape> restShapes_;  // by particle count; empty = refused
};

}  // namespace sm
