/*
 * Gathers the registrations of the platform's tween, render, physics, rig and services modules and
 * of this library's TweenManualTime into one call, so a caller need not know the list.
 */
#include "PelluxRunTime/tween/tween_types.h"

#include "PelluxRunTime/tween/tween_manual_time.h"
#include "platform/core/type_registry.h"
#include "platform/rig/rig_types.h"
#include "platform/physics/physics_types.h"
#include "platform/render/render_types.h"
#include "platform/services/services_types.h"
#include "platform/tween/tween_types.h"

namespace sm {

void RegisterRuntimeTweenTypes() {
  RegisterTweenTypes();
  RegisterRenderTypes();
  RegisterPhysicsTypes();
  RegisterRigTypes();
  RegisterServicesTypes();  // the deformers the deformer tweens drive
  TypeRegistry::Register<TweenManualTime>();
}

}  // namespace sm
