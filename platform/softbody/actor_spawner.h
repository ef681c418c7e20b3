#pragma once
/// ActorSpawner: clones a soft-body actor template under a solver and counts the actors it has made.
///
/// Each clone is placed at the spawner's world position and rotation as a child of the solver's object, so its
/// actors enter the simulation at once. With `interval` > 0 it spawns by itself every `interval` seconds of game
/// time (until `maxSpawned` when that is above 0); Spawn() spawns one on demand.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sm {

class SoftBodySolverComponent;

class ActorSpawner final : public Component {
  SM_COMPONENT(ActorSpawner, Component)
  static void Reflect(TypeBuilder<ActorSpawner>& t);

  Ref<Object> actorTemplate;              ///< the object to clone (usually a template carrying a SoftBodyActor)
  Ref<SoftBodySolverComponent> solver;    ///< where clones go; none = the nearest solver above the spawner
  float interval = 0.0f;                  ///< s between automatic spawns; 0 = only Spawn()
  int maxSpawned = 0;                     ///< automatic spawns stop at this count; 0 = no limit

  /// Clones the template under the solver now; returns the clone, or nullptr (logged) without template or solver.
  Object* Spawn();
  /// Spawn() for editor-bound events (no result).
  void SpawnOne();
  /// Soft-body actors in everything this spawner has made (destroyed ones included).
  [[nodiscard]] int spawnedCount() const { return spawnedCount_; }

  void Update() override;

 private:
  [[nodiscard]] SoftBodySolverComponent* TargetSolver() const;
  int spawnedCount_ = 0;
  float timer_ = 0.0f;
};

}  // namespace sm
