/*
 * Fills the type registry with the component types in a single call. Modules with a registration
 * function of their own are called first; the remaining types are then registered one at a time
 * through TypeRegistry. Nothing is returned or kept here, as the result lives in the registry.
 */
#include "apps/softmerge/register_types.h"

#include "PelluxRunTime/effects/effects_types.h"
#include "apps/softmerge/effects_showcase.h"
#include "PelluxRunTime/input/cool_down.h"
#include "PelluxRunTime/input/direction.h"
#include "PelluxRunTime/input/drag.h"
#include "PelluxRunTime/input/input_buffer.h"
#include "PelluxRunTime/input/last_pos.h"
#include "PelluxRunTime/input/overlap_sphere.h"
#include "PelluxRunTime/input/ray_cast.h"
#include "PelluxRunTime/motion/motion_types.h"
#include "PelluxRunTime/spawn/spawn_types.h"
#include "PelluxRunTime/motion/tween_stretch.h"
#include "PelluxRunTime/tween/tween_manual_time.h"
#include "game/flow/flow_types.h"
#include "game/hud/hud_types.h"
#include "game/play/play_types.h"
#include "platform/audio/audio_source.h"
#include "platform/core/type_registry.h"
#include "platform/physics/physics_types.h"
#include "platform/render/render_types.h"
#include "platform/rig/camera_brain.h"
#include "platform/rig/impulse.h"
#include "platform/rig/post_process_volume.h"
#include "platform/rig/virtual_camera.h"
#include "platform/services/object_pool.h"
#include "platform/services/path_component.h"
#include "platform/services/services_types.h"
#include "platform/services/spline.h"
#include "platform/services/virtual_joystick.h"
#include "platform/softbody/softbody_types.h"

namespace softmerge {

// A new component type belongs in its module's registration function when there is one. Otherwise
// it gets a line in the second half, and its header is included above, since Register takes the
// type itself as template argument.
void RegisterAllTypes() {
  using sm::TypeRegistry;
  // Modules that expose their own registration.
  sm::RegisterPhysicsTypes();
  sm::RegisterRenderTypes();
  sm::RegisterMotionTypes();
  sm::RegisterEffectsTypes();
  sm::RegisterSpawnTypes();
  sm::RegisterFlowTypes();
  sm::RegisterHudTypes();
  sm::RegisterPlayTypes();
  sm::RegisterSoftbodyTypes();
  sm::RegisterServicesTypes();

  // Modules without one (yet): their component types, listed here so that content can name them.
  TypeRegistry::Register<sm::AudioSource>();
  // From here on each line covers one type only: ImpulseSource and ImpulseListener share a header,
  // yet each needs its own call.
  TypeRegistry::Register<sm::VirtualCamera>();
  TypeRegistry::Register<sm::CameraBrain>();
  TypeRegistry::Register<sm::ImpulseSource>();
  TypeRegistry::Register<sm::ImpulseListener>();
  TypeRegistry::Register<sm::PostProcessVolume>();
  TypeRegistry::Register<sm::ObjectPool>();
  TypeRegistry::Register<sm::VirtualJoystick>();
  TypeRegistry::Register<sm::PathComponent>();
  TypeRegistry::Register<sm::Spline>();
  TypeRegistry::Register<sm::TweenManualTime>();
  TypeRegistry::Register<sm::TweenStretch>();
  TypeRegistry::Register<sm::GameInput::Drag>();
  TypeRegistry::Register<sm::GameInput::Direction>();
  TypeRegistry::Register<sm::InputBuffer>();
  TypeRegistry::Register<sm::CoolDown>();
  TypeRegistry::Register<sm::LastPos>();
  TypeRegistry::Register<sm::RayCast>();
  TypeRegistry::Register<sm::OverlapSphere>();
  // This class is declared in the application's folder and not in a module, so it is registered
  // directly.
  TypeRegistry::Register<sm::EffectsShowcase>();  // the effects showcase's own script
}

}  // namespace softmerge
