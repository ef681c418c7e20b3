/*
 * Clones a template object under a soft-body solver, on demand or from a timer. Update gathers
 * frame time in timer_ and calls Spawn for each interval that has passed; Spawn picks the solver,
 * makes the clone and adds its actors to the count that Update checks against maxSpawned.
 */
#include "platform/softbody/actor_spawner.h"

#include <vector>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/softbody/soft_body_actor.h"
#include "platform/softbody/solver_component.h"

namespace sm {

void ActorSpawner::Reflect(TypeBuilder<ActorSpawner>& t) {
  t.Field<&ActorSpawner::actorTemplate>("actorTemplate");
  t.Field<&ActorSpawner::solver>("solver");
  t.Field<&ActorSpawner::interval>("interval");
  t.Field<&ActorSpawner::maxSpawned>("maxSpawned");
  t.Method<&ActorSpawner::SpawnOne>("Spawn");
}

SoftBodySolverComponent* ActorSpawner::TargetSolver() const {
  if (SoftBodySolverComponent* s = solver.get()) return s;
  return gameObject()->GetComponentInParent<SoftBodySolverComponent>();
}

Object* ActorSpawner::Spawn() {
  Object* original = actorTemplate.get();
  SoftBodySolverComponent* target = TargetSolver();
  if (!original || !target) {
    LogWarning("softbody", Str("ActorSpawner on '", gameObject()->name, "': ",
                               !original ? "no actorTemplate" : "no solver", "; nothing spawned"));
    return nullptr;
  }
  Transform* t = transform();
  Object* clone = world().Instantiate(*original, t->position(), t->rotation(), target->transform());
  std::vector<SoftBodyActor*> actors;
  clone->GetComponentsInChildren(actors, true);
  // Counts actors, not clones: a template holding three uses up three of maxSpawned.
  spawnedCount_ += int(actors.size());
  return clone;
}

void ActorSpawner::SpawnOne() { (void)Spawn(); }

void ActorSpawner::Update() {
  if (interval <= 0) return;
  if (maxSpawned > 0 && spawnedCount_ >= maxSpawned) return;
  timer_ += world().clock().deltaTime;
  // Several spawns can fall due in one frame: with an interval of 0.5 and 1.2 s gathered, two are
  // made and 0.2 s carries over.
  while (timer_ >= interval && (maxSpawned <= 0 || spawnedCount_ < maxSpawned)) {
    timer_ -= interval;
    if (!Spawn()) {
      // Dropping the gathered time makes the next try, and its warning, wait a full interval.
      timer_ = 0;
      break;
    }
  }
}

}  // namespace sm
