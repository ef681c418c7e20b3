#include "game/hud/goal_progress.h"

#include <algorithm>
#include <string>

#include "PelluxRunTime/tween/tween_ext.h"
#include "game/play/soft_ball.h"
#include "game/play/unlock_goal.h"
#include "platform/render/text.h"
#include "platform/render/ui/shape_image.h"

namespace sm::TarvelGUI {

void GoalProgress::Reflect(TypeBuilder<GoalProgress>& t) {
  t.Field<&GoalProgress::fillBar>("fillBar");
  t.Field<&GoalProgress::bestLabel>("bestLabel");
}

void GoalProgress::Awake() {
  ProgressBar::Awake();
  TweenExt::Add(this, GameEvent::BallMerged, [self = Ref<GoalProgress>(this)](GameEventArgs e) {
    GoalProgress* g = self.get();
    if (const SoftBall* ball = e.data.As<SoftBall>(); g && ball) g->OnMerged(ball->ballSize);
  });
}

void GoalProgress::InitUI() {
  largest = 0;
  goal = 0;
  if (Text* t = bestLabel.get()) t->SetText("");
}

void GoalProgress::Update() {
  // The goal can be drawn at random when the level starts: the bar follows whatever the goal is now.
  const UnlockGoal* g = UnlockGoal::instance.get();
  const int now = g ? g->targetGoal : 0;
  if (now == goal) return;
  goal = now;
  SetMinMax(0, float(std::max(goal, 1)));
  SetProgress(float(largest));
}

void GoalProgress::OnMerged(int size) {
  if (size <= largest) return;
  largest = size;
  if (Text* t = bestLabel.get()) t->SetText(std::to_string(1LL << std::clamp(size, 0, 62)));
  AnimateProgress(float(largest));
}

void GoalProgress::UpdateUI(float ratio) {
  // Each animation starts where the last drawing ended.
  data.tweenRatio = ratio;
  if (ShapeImageBase* img = fillBar.get()) img->SetFillAmount(ratio);
}

}  // namespace sm::TarvelGUI
