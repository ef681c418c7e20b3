/*
 * Fills the type registry in one call: first the modules this library builds on, then its own
 * motion components.
 */
#include "PelluxRunTime/motion/motion_types.h"

#include "PelluxRunTime/motion/approacher.h"
#include "PelluxRunTime/motion/follow_position.h"
#include "PelluxRunTime/motion/follow_rotation.h"
#include "PelluxRunTime/motion/lerp_point.h"
#include "PelluxRunTime/motion/look_forward.h"
#include "PelluxRunTime/motion/throw_motion.h"
#include "PelluxRunTime/motion/transform_saver.h"
#include "PelluxRunTime/motion/tween_position.h"
#include "PelluxRunTime/motion/tween_rotation.h"
#include "PelluxRunTime/motion/tween_stretch.h"
#include "PelluxRunTime/tween/tween_types.h"
#include "platform/core/core_types.h"
#include "platform/core/type_registry.h"
#include "platform/input/input_types.h"
#include "platform/physics/physics_types.h"
#include "platform/render/render_types.h"

namespace sm {

// Nothing here guards against a second call: it runs every registration again, so repeating it is
// harmless only as long as the registry and the module functions accept a type they already hold.
void RegisterMotionTypes() {
  RegisterRuntimeTweenTypes();
  RegisterPhysicsTypes();
  RegisterRenderTypes();
  RegisterInputTypes();
  RegisterCoreTypes();
  // Each type named from here on needs its header included above; a new motion component takes
  // both an include and a line here.
  TypeRegistry::Register<TweenStretch>();
  TypeRegistry::Register<FollowPosition>();
  TypeRegistry::Register<FollowRotation>();
  TypeRegistry::Register<LookForward>();
  TypeRegistry::Register<Approacher>();
  TypeRegistry::Register<LerpPoint>();
  TypeRegistry::Register<ThrowMotion>();
  TypeRegistry::Register<TweenPosition>();
  TypeRegistry::Register<TweenRotation>();
  TypeRegistry::Register<TransformSaver>();
}

}  // namespace sm
