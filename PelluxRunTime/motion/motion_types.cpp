#include "PelluxRunTime/motion/motion_types.h"

#include "PelluxRunTime/motion/tween_stretch.h"
#include "PelluxRunTime/tween/tween_types.h"
#include "platform/core/core_types.h"
#include "platform/core/type_registry.h"
#include "platform/input/input_types.h"
#include "platform/physics/physics_types.h"
#include "platform/render/render_types.h"

namespace sm {

void RegisterMotionTypes() {
  RegisterRuntimeTweenTypes();
  RegisterPhysicsTypes();
  RegisterRenderTypes();
  RegisterInputTypes();
  RegisterCoreTypes();
  TypeRegistry::Register<TweenStretch>();
}

}  // namespace sm
