/*
 * Makes the types of the input runtime known to the type registry through a single entry point. It
 * first runs the registration functions of the tween runtime and the platform modules, then
 * registers the seven input types one by one. The list is kept by hand: a further type is covered
 * by this call only once it has its own line.
 */
#include "PelluxRunTime/input/input_types.h"

#include "PelluxRunTime/input/cool_down.h"
#include "PelluxRunTime/input/direction.h"
#include "PelluxRunTime/input/drag.h"
#include "PelluxRunTime/input/input_buffer.h"
#include "PelluxRunTime/input/last_pos.h"
#include "PelluxRunTime/input/overlap_sphere.h"
#include "PelluxRunTime/input/ray_cast.h"
#include "PelluxRunTime/tween/tween_types.h"
#include "platform/core/core_types.h"
#include "platform/core/type_registry.h"
#include "platform/input/input_types.h"
#include "platform/physics/physics_types.h"
#include "platform/render/render_types.h"
#include "platform/services/services_types.h"

namespace sm {

void RegisterRuntimeInputTypes() {
  RegisterRuntimeTweenTypes();
  RegisterServicesTypes();
  RegisterPhysicsTypes();
  RegisterRenderTypes();
  RegisterInputTypes();
  RegisterCoreTypes();
  TypeRegistry::Register<GameInput::Drag>();
  TypeRegistry::Register<GameInput::Direction>();
  TypeRegistry::Register<InputBuffer>();
  TypeRegistry::Register<CoolDown>();
  TypeRegistry::Register<LastPos>();
  TypeRegistry::Register<RayCast>();
  TypeRegistry::Register<OverlapSphere>();
}

}  // namespace sm
