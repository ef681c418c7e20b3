/*
 * Subscribes in Awake to the level-complete event, whose handler disables the component and so
 * ends the per-frame Update that copies the mapped drag into local x.
 */
#include "game/play/target_controller.h"

#include "PelluxRunTime/input/drag.h"
#include "PelluxRunTime/tween/tween_ext.h"

namespace sm {

void TargetController::Reflect(TypeBuilder<TargetController>& t) { t.Field<&TargetController::rangeX>("rangeX"); }

void TargetController::Awake() { TweenExt::Add(this, GameEvent::LevelComplete, &TargetController::OnLevelComplete); }

void TargetController::OnLevelComplete(GameEventArgs) { SetEnabled(false); }

void TargetController::Update() { TweenExt::SetLocalPosX(transform(), GameInput::Drag::GetX(rangeX)); }

}  // namespace sm
