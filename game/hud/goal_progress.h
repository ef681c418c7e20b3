#pragma once
/// GoalProgress: the in-game bar of how close the level is to its goal — the largest ball size made by a merge so far
/// against the goal size, in size steps (a merge into the next size moves the bar by one step, whatever the
/// number). It is a ProgressBar display: each merge animates the fill of a shape image, and an optional text
/// shows the largest number made.
#include "game/hud/progress_bar.h"
#include "platform/core/handle.h"

namespace sm {
class ShapeImageBase;
class Text;
}  // namespace sm

namespace sm::TarvelGUI {

class GoalProgress : public ProgressBar {
  SM_COMPONENT(GoalProgress, ProgressBar)
  static void Reflect(TypeBuilder<GoalProgress>& t);

  Ref<ShapeImageBase> fillBar;  // its fill amount shows the ratio
  Ref<Text> bestLabel;               // shows the largest number made ("" before the first merge); optional
  int largest = 0;                   // the largest size step made by a merge in this scene
  int goal = 0;                      // the goal size step the bar was last laid out for

  /// Records a merge into size `size` and animates toward it.
  void OnMerged(int size);

  void InitUI() override;
  void UpdateUI(float ratio) override;

  void Awake() override;
  void Update() override;
};

}  // namespace sm::TarvelGUI
