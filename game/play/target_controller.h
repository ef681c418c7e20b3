#pragma once
/// TargetController: slides its object sideways with the horizontal drag (the launcher aims at such an object). Each
/// frame the local x becomes the drag's slide ratio mapped onto `rangeX` (clamped); y and z stay. Stops for good when
/// the level is complete.
#include "PelluxRunTime/tween/game_event.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sm {

class TargetController : public Component {
  SM_COMPONENT(TargetController, Component)
  static void Reflect(TypeBuilder<TargetController>& t);

  Vec2 rangeX{-1, 1};  // smallest and largest local x position

  void Awake() override;
  void Update() override;

 private:
  void OnLevelComplete(GameEventArgs e);
};

}  // namespace sm
