/*
 * Fills and animates a result card each time it is enabled. OnEnable writes the score line, sets
 * every star slot from the static totals in UIManager and then starts the fly-in, so the totals
 * must be final before the card becomes active. The position tween and the scale tweens run side
 * by side.
 */
#include "game/hud/card_ui.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "PelluxRunTime/tween/tween_ext.h"
#include "game/flow/ui_manager.h"
#include "game/hud/star_ui.h"
#include "platform/core/object.h"
#include "platform/input/input.h"
#include "platform/render/text.h"

namespace sm::TarvelGUI {

void CardUI::Reflect(TypeBuilder<CardUI>& t) {
  t.Field<&CardUI::scoreLabel>("scoreLabel");
  t.Field<&CardUI::stars>("stars");
  t.Field<&CardUI::endPos>("endPos");
  t.Method<&CardUI::UpdateScore>("UpdateScore");
  t.Method<&CardUI::UpdateStars>("UpdateStars");
  t.Method<&CardUI::MoveToEnd>("MoveToEnd");
}

std::string CardUI::ScoreText(float score) {
  // The float's shortest general form: whole scores without a decimal point.
  char buf[64];
  // Whole scores need their own branch: the loop below would stop at two digits for 1500 and print
  // 1.5e+03.
  if (std::isfinite(score) && score == std::floor(score) && std::fabs(score) < 1e15f) {
    std::snprintf(buf, sizeof buf, "%.0f", double(score));
  } else {
    // Takes the fewest digits that read back as the same float: 2.5 fails with one digit and stops
    // at two. Nine digits are enough for any finite float.
    for (int precision = 1; precision <= 9; ++precision) {
      std::snprintf(buf, sizeof buf, "%.*g", precision, double(score));
      if (std::strtof(buf, nullptr) == score) break;
    }
  }
  return std::string("SCORE ") + buf;
}

void CardUI::Awake() {
  endPos = Vec3(0.0f);
  scaleTween = StretchTween::LockZ();
  scaleTween.BindTo(gameObject());
}

void CardUI::OnEnable() {
  UpdateScore();
  UpdateStars();
  MoveToEnd();
}

void CardUI::UpdateScore() {
  if (Text* label = scoreLabel.get()) label->SetText(ScoreText(UIManager::totalScore));
}

void CardUI::UpdateStars() {
  for (size_t i = 0; i < stars.size(); ++i) {
    StarUI* star = stars[i].get();
    if (!star) continue;
    // A totalStar of 2 shows slots 0 and 1, and 2.5 would show slot 2 as well. A missing slot is
    // skipped but keeps its index.
    if (float(i) < UIManager::totalStar)
      star->DelayShow();
    else
      star->Hide();
  }
}

void CardUI::MoveToEnd() {
  const float h = float(Screen::height());
  // The jump below the screen comes first, so a card that is shown again does not start from its
  // resting place.
  transform()->SetLocalPosition(Vec3(0.0f, -2.0f * h, 0.0f));
  TweenExt::TweenLocalPos(transform(), endPos, 0.3f).SetEase(EaseType::EaseOutSine);
  // The squash lasts 0.02 s and the spring waits 0.2 s, so the two x tweens do not overlap.
  scaleTween.TweenToX(0.4f).SetDuration(0.02f);
  scaleTween.TweenToX(1.0f).SetDelay(0.2f).SetDuration(1.0f).SetEase(EaseType::EaseOutElastic);
}

}  // namespace sm::TarvelGUI
