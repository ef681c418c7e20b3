/*
 * Gathers the type registrations this module needs behind a single call: first those of the
 * effects, motion, tween and platform modules, then its own components one by one. The includes
 * above the function supply the complete types that Register is instantiated with.
 */
#include "PelluxRunTime/spawn/spawn_types.h"

#include "PelluxRunTime/spawn/event_timer.h"
#include "PelluxRunTime/spawn/line_path.h"
#include "PelluxRunTime/spawn/line_path_rider.h"
#include "PelluxRunTime/spawn/object_erupt.h"
#include "PelluxRunTime/spawn/object_placer.h"
#include "PelluxRunTime/spawn/path_follower.h"
#include "PelluxRunTime/spawn/path_to_spline.h"
#include "PelluxRunTime/spawn/ragdoll.h"
#include "PelluxRunTime/spawn/shape_line.h"
#include "PelluxRunTime/spawn/string_renderer.h"
#include "PelluxRunTime/effects/effects_types.h"
#include "PelluxRunTime/motion/motion_types.h"
#include "PelluxRunTime/tween/tween_types.h"
#include "platform/core/core_types.h"
#include "platform/core/type_registry.h"
#include "platform/render/render_types.h"
#include "platform/physics/physics_types.h"
#include "platform/services/services_types.h"

namespace sm {

// A component added to this module needs its own Register line here as well as its header among
// the includes.
void RegisterSpawnTypes() {
  RegisterEffectsTypes();
  RegisterMotionTypes();
  RegisterRuntimeTweenTypes();
  RegisterPhysicsTypes();
  RegisterServicesTypes();
  RegisterRenderTypes();
  RegisterCoreTypes();
  TypeRegistry::Register<SelectionBase>();
  TypeRegistry::Register<RagdollBody>();
  TypeRegistry::Register<RagdollComponent>();
  TypeRegistry::Register<LinePath>();
  TypeRegistry::Register<LinePathRider>();
  // StringHolder is listed too, although CheckInstance also creates one from code when strings
  // need it.
  TypeRegistry::Register<StringHolder>();
  TypeRegistry::Register<StringRenderer>();
  TypeRegistry::Register<ShapeLine>();
  TypeRegistry::Register<PathFollower>();
  TypeRegistry::Register<PathToSpline>();
  TypeRegistry::Register<ObjectErupt>();
  TypeRegistry::Register<ObjectPlacer>();
  TypeRegistry::Register<EventTimer>();
}

}  // namespace sm
