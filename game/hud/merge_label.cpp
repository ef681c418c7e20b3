/*
 * Answers a BallMerged event with a floating label: Awake subscribes, and the handler takes the
 * ball from the event data and shows its number text at its position plus `offset`.
 */
#include "game/hud/merge_label.h"

#include "PelluxRunTime/tween/tween_ext.h"
#include "game/hud/label_pool.h"
#include "game/play/soft_ball.h"

namespace sm::TarvelGUI {

void MergeLabel::Reflect(TypeBuilder<MergeLabel>& t) { t.Field<&MergeLabel::offset>("offset"); }

void MergeLabel::Awake() {
  // The handler holds a Ref, so it does nothing once this component is gone.
  TweenExt::Add(this, GameEvent::BallMerged, [self = Ref<MergeLabel>(this)](GameEventArgs e) {
    const MergeLabel* m = self.get();
    if (const SoftBall* ball = e.data.As<SoftBall>(); m && ball)
      LabelPool::Show(ball->transform()->position() + m->offset, ball->NumberText());
  });
}

}  // namespace sm::TarvelGUI
