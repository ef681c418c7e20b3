#include "game/play/unlock_goal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "PelluxRunTime/effects/screen_shake.h"
#include "PelluxRunTime/tween/tween_ext.h"
#include "game/flow/ui_manager.h"
#include "game/play/soft_ball.h"
#include "game/play/soft_ball_manager.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/text.h"
#include "platform/services/analytics.h"

namespace sm {

int Pow2Int(int n) {
  if (n < 0) return 0;
  if (n > 30) return std::numeric_limits<int32_t>::max();
  return 1 << n;
}

std::string NumberToText(float value) {
  char buf[64];
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15f) {
    std::snprintf(buf, sizeof buf, "%.0f", double(value));
    return buf;
  }
  for (int precision = 1; precision <= 9; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, double(value));
    if (std::strtof(buf, nullptr) == value) break;
  }
  return buf;
}

void UnlockGoal::Reflect(TypeBuilder<UnlockGoal>& t) {
  t.Field<&UnlockGoal::targetGoal>("targetGoal");
  t.Field<&UnlockGoal::randomRange>("randomRange");
  t.Field<&UnlockGoal::previewOrigin>("previewOrigin");
  t.Field<&UnlockGoal::textMesh>("textMesh");
  t.Field<&UnlockGoal::confetti>("confetti");
  t.Method<&UnlockGoal::GoalCompleted>("GoalCompleted");
}

float UnlockGoal::number() const { return float(std::ldexp(1.0, targetGoal)); }
int UnlockGoal::randomMin() const { return Pow2Int(randomRange.x); }
int UnlockGoal::randomMax() const { return Pow2Int(randomRange.y); }

void UnlockGoal::Awake() {
  UnlockGoal* older = instance.get();
  if (older && older != this && !older->isDestroying()) world().Destroy(older);
  instance = this;
  TweenExt::Add(this, GameEvent::BallMerged, &UnlockGoal::OnBallMerged);
  // The win is reported from inside the world's tween phase (a merge slide's completion); the world must not create
  // the analytics system while it walks its systems, so it is made here, at creation.
  (void)world().GetSystem<AnalyticsSystem>();
}

void UnlockGoal::Start() {
  ShowPreviewBall();
  SetString(number());
}

void UnlockGoal::ShowPreviewBall() {
  SoftBallManager* m = SoftBallManager::instance.get();
  if (!m) return;
  const Transform* at = previewOrigin.get();
  SoftBall* ball = m->SpawnBall(at ? at->position() : transform()->position(), targetGoal);
  if (!ball) return;  // a goal beyond the templates shows no model (and cannot be won)
  ball->DisableShadow();
  ball->transform()->SetParent(transform(), true);
  ball->transform()->SetLocalScale(Vec3(1.0f));
}

void UnlockGoal::SetString(float text) {
  if (Text* t = textMesh.get()) t->SetText(NumberToText(text));
}

void UnlockGoal::OnBallMerged(GameEventArgs e) {
  // Only a merge result counts; a ball merely launched at the goal size does not.
  const SoftBall* ball = e.data.As<SoftBall>();
  if (ball && ball->ballSize == targetGoal) GoalCompleted();
}

void UnlockGoal::GoalCompleted() {
  if (Object* c = confetti.get()) c->SetActive(true);
  ScreenShake::LightShake();
  TarvelGUI::UIManager::totalStar = float(STARS);
  const int64_t score = Score();
  TarvelGUI::UIManager::totalScore = float(score);
  TweenExt::Dispatch(this, GameEvent::LevelComplete);
  Analytics::GameFinished(score);
}

}  // namespace sm
