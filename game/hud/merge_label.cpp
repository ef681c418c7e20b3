#include "game/hud/merge_label.h"

#include "PelluxRunTime/tween/tween_ext.h"
#include "game/hud/label_pool.h"
#include "game/play/soft_ball.h"

namespace sm::TarvelGUI {

void MergeLabel::Reflect(TypeBuilder<MergeLabel>& t) { t.Field<&MergeLabel::offset>("offset"); }

void MergeLabel::Awake() {
  TweenExt::Add(this, GameEvent::BallMerged, [this](GameEventArgs e) {
    if (const SoftBall* ball = e.data.As<SoftBall>())
      LabelPool::Show(ball->transform()->position() + offset, ball->NumberText());
  });
}

}  // namespace sm::TarvelGUI
