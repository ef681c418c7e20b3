#include "game/play/play_types.h"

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
#include "PelluxRunTime/input/last_pos.h"
#include "PelluxRunTime/input/overlap_sphere.h"
#include "PelluxRunTime/input/ray_cast.h"
#include "platform/core/type_registry.h"
#include "platform/rig/camera_brain.h"
#include "platform/rig/impulse.h"
#include "platform/rig/virtual_camera.h"
#include "platform/services/virtual_joystick.h"
#include "platform/softbody/softbody_types.h"

namespace sm {

void RegisterPlayTypes() {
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

  // Lower-layer types the play's content names whose modules have no registration call of their own yet
  // (registering is idempotent, so it does no harm once they do).
  TypeRegistry::Register<LastPos>();
  TypeRegistry::Register<OverlapSphere>();
  TypeRegistry::Register<RayCast>();
  TypeRegistry::Register<VirtualCamera>();
  TypeRegistry::Register<CameraBrain>();
  TypeRegistry::Register<ImpulseSource>();
  TypeRegistry::Register<ImpulseListener>();
  TypeRegistry::Register<VirtualJoystick>();
  RegisterSoftbodyTypes();
}

}  // namespace sm
