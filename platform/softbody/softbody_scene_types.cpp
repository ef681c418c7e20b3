/*
 * Registers the solver, actor and spawner components after the core and physics types. The skin
 * and the render types are not among them, so it pulls in no rendering.
 */
#include "platform/softbody/softbody_scene_types.h"

#include "platform/core/core_types.h"
#include "platform/core/type_registry.h"
#include "platform/physics/physics_types.h"
#include "platform/softbody/actor_spawner.h"
#include "platform/softbody/soft_body_actor.h"
#include "platform/softbody/solver_component.h"

namespace sm {

void RegisterSoftbodySceneTypes() {
  RegisterCoreTypes();
  RegisterPhysicsTypes();
  TypeRegistry::Register<SoftBodySolverComponent>();
  TypeRegistry::Register<SoftBodyActor>();
  TypeRegistry::Register<ActorSpawner>();
}

}  // namespace sm
