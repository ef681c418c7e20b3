/*
 * The press is handled before the drag is read, so each frame's turn is rebuilt from the rotation
 * stored at the press, never added to the previous frame's.
 */
#include "game/play/rotation_controller.h"

#include "PelluxRunTime/input/button.h"
#include "PelluxRunTime/input/drag.h"
#include "PelluxRunTime/tween/tween_ext.h"

namespace sm {

void RotationController::Reflect(TypeBuilder<RotationController>& t) {
  t.Field<&RotationController::angleRange>("angleRange");
}

void RotationController::Awake() {
  TweenExt::Add(this, GameEvent::LevelComplete, &RotationController::OnLevelComplete);
}

// Disabling ends the updates, so the object keeps the last rotation set.
void RotationController::OnLevelComplete(GameEventArgs) { SetEnabled(false); }

void RotationController::Update() {
  if (GameInput::Button::Fire()) {
    startRotation = transform()->rotation();
    hasStartRotation = true;
    GameInput::Drag::ResetRatio();
  }
  const float angle = GameInput::Drag::GetX(angleRange);
  if (!hasStartRotation) return;
  transform()->SetRotation(startRotation * math::AngleAxis(angle, Vec3(0, -1, 0)));
}

}  // namespace sm
