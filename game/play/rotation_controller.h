#pragma once
/// RotationController: turns its object about its own down axis with the horizontal drag. A press of "Confirm"
/// takes the object's rotation as the start and recentres the drag; the drag's ratio mapped onto `angleRange` is then
/// the turn from that start. Before the first press the object is not turned. Stops when the level is complete.
#include "PelluxRunTime/tween/game_event.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sm {

class RotationController : public Component {
  SM_COMPONENT(RotationController, Component)
  static void Reflect(TypeBuilder<RotationController>& t);

  Vec2 angleRange{-45, 45};        // smallest and largest turn, degrees
  Quat startRotation{1, 0, 0, 0};  // world rotation when the current drag began
  bool hasStartRotation = false;   // a press has happened (before it there is no start rotation)

  void Awake() override;
  void Update() override;

 private:
  void OnLevelComplete(GameEventArgs e);
};

}  // namespace sm
