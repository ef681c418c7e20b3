/*
 * Gathers the type registration of the whole game behind one call. RegisterPlayTypes first runs
 * the register functions of the flow, runtime and platform modules, then enters the play's own
 * component classes in the TypeRegistry one by one. A caller that needs the play types therefore
 * gets the modules' types with them.
 */
#include "game/play/play_types.h"

#include "PelluxRunTime/effects/effects_types.h"
#include "PelluxRunTime/input/input_types.h"
#include "PelluxRunTime/motion/motion_types.h"
#include "PelluxRunTime/tween/tween_types.h"
#include "game/flow/flow_types.h"
#include "game/play/aim_line.h"
#include "game/play/ball_launcher.h"
#include "game/play/camera_manager.h"
#include "game/play/color_infection.h"
#include "game/play/game_sound.h"
#include "game/play/joystick_input.h"
#include "game/play/merging_ball.h"
#include "game/play/object_count.h"
#include "game/play/positive_feedback.h"
#include "game/play/rotation_controller.h"
#include "game/play/scene_label.h"
#include "game/play/soft_ball.h"
#include "game/play/soft_ball_manager.h"
#include "game/play/target_controller.h"
#include "game/play/unlock_goal.h"
#include "platform/audio/audio_types.h"
#include "platform/core/core_types.h"
#include "platform/core/type_registry.h"
#include "platform/physics/physics_types.h"
#include "platform/render/render_types.h"
#include "platform/rig/rig_types.h"
#include "platform/services/services_types.h"
#include "platform/softbody/softbody_types.h"

namespace sm {

// Calls the module functions without checking whether they have run before, so a caller that also
// registers one of those modules itself runs that function twice.
void RegisterPlayTypes() {
  RegisterFlowTypes();
  RegisterEffectsTypes();
  RegisterRuntimeInputTypes();
  RegisterMotionTypes();
  RegisterRuntimeTweenTypes();
  RegisterSoftbodyTypes();
  RegisterPhysicsTypes();
  RegisterRenderTypes();
  RegisterRigTypes();
  RegisterServicesTypes();
  RegisterAudioTypes();
  RegisterCoreTypes();

  // The list is written by hand, so a new play component needs its own line here as well as its
  // header above. One header can stand for several lines: merging_ball.h declares both MergingBall
  // and MergeBallLauncher, and each is registered separately.
  TypeRegistry::Register<SoftBall>();
  TypeRegistry::Register<SoftBallCollider>();
  TypeRegistry::Register<SoftBallSetting>();
  TypeRegistry::Register<SoftBallManager>();
  TypeRegistry::Register<PositiveFeedback>();
  TypeRegistry::Register<BallLauncher>();
  TypeRegistry::Register<AimLine>();
  TypeRegistry::Register<UnlockGoal>();
  TypeRegistry::Register<CameraManager>();
  TypeRegistry::Register<SceneLabelAgent>();
  TypeRegistry::Register<SceneLabelManager>();
  TypeRegistry::Register<TargetController>();
  TypeRegistry::Register<RotationController>();
  TypeRegistry::Register<JoystickInput>();
  TypeRegistry::Register<ObjectCount>();
  TypeRegistry::Register<MergingBall>();
  TypeRegistry::Register<MergeBallLauncher>();
  TypeRegistry::Register<RigidBall>();
  TypeRegistry::Register<BallShooter>();
  TypeRegistry::Register<ColorInfector>();
  TypeRegistry::Register<GameSound>();
}

}  // namespace sm
