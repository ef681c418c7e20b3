/*
 * Registers the full soft-body set: first the core, physics and render types, then the solver,
 * actor, spawner and skin components. The render types and the skin are what it adds to
 * RegisterSoftbodySceneTypes().
 */
#include "platform/softbody/softbody_types.h"

#include "platform/core/core_types.h"
#include "platform/core/type_registry.h"
#include "platform/physics/physics_types.h"
#include "platform/render/render_types.h"
#include "platform/softbody/actor_spawner.h"
#include "platform/softbody/soft_body_actor.h"
#include "platform/softbody/soft_body_skin.h"
#include "platform/softbody/solver_component.h"

namespace sm {

void RegisterSoftbodyTypes() {
  RegisterCoreTypes();
  RegisterPhysicsTypes();
  RegisterRenderTypes();
  TypeRegistry::Register<SoftBodySolverComponent>();
  TypeRegistry::Register<SoftBodyActor>();
  TypeRegistry::Register<ActorSpawner>();
  TypeRegistry::Register<SoftBodySkin>();
}

}  // namespace sm
