/*
 * Registers the camera rig's component types with the TypeRegistry through a single function,
 * which first runs the core and render registrations so that those types are entered ahead of the
 * rig's own.
 */
#include "platform/rig/rig_types.h"

#include "platform/core/core_types.h"
#include "platform/core/type_registry.h"
#include "platform/render/render_types.h"
#include "platform/rig/camera_brain.h"
#include "platform/rig/impulse.h"
#include "platform/rig/post_process_volume.h"
#include "platform/rig/virtual_camera.h"

namespace sm {

void RegisterRigTypes() {
  RegisterCoreTypes();
  RegisterRenderTypes();
  TypeRegistry::Register<VirtualCamera>();
  TypeRegistry::Register<CameraBrain>();
  TypeRegistry::Register<ImpulseSource>();
  TypeRegistry::Register<ImpulseListener>();
  TypeRegistry::Register<PostProcessVolume>();
}

}  // namespace sm
