#include "game/play/unlock_goal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "PelluxRunTime/effects/flicker.h"
#include "PelluxRunTime/effects/screen_shake.h"
#include "PelluxRunTime/effects/shiny.h"
#include "PelluxRunTime/tween/tween_ext.h"
#include "game/flow/ui_manager.h"
#include "game/play/soft_ball.h"
#include "game/play/soft_ball_manager.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/material_library.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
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
  // The goal ball's flash lives here, made once: added to each winning ball it would allocate at the win and change
  // the ball's shape, so that the world's pool could not reuse that ball.
  auto* f = gameObject()->AddComponent<ColorFlicker>();
  f->type = ColorFlickerType::Emission;
  f->toEmissionColor = Color(0.55f, 0.5f, 0.42f, 1);
  f->duration = GOAL_FLASH_SECONDS / 3;
  f->times = 2;
  goalFlash_ = f;
  // The confetti first plays at the win: its particles get their room now.
  if (const Object* c = confetti.get()) {
    std::vector<ParticleSystem*> systems;
    c->GetComponentsInChildren(systems, true);
    for (ParticleSystem* p : systems) p->ReserveParticles();
  }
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
  AddPreviewShine(*ball);
}

void UnlockGoal::AddPreviewShine(SoftBall& ball) {
  std::shared_ptr<Material> mat = MaterialLibrary::Of(world()).Find(PREVIEW_SHINE_MATERIAL);
  float diameter = ball.diameter();
  if (!mat || diameter <= 0) return;
  Object* o = world().CreateObject("Goal Shine");
  o->transform()->SetParent(ball.transform(), false);
  // A hair larger than the ball so that the sheen lies on its surface, never inside it.
  Vec3 parentScale = glm::max(glm::abs(ball.transform()->lossyScale()), Vec3(1e-4f));
  o->transform()->SetLocalScale(Vec3(diameter * 1.04f) / parentScale);
  auto* r = o->AddComponent<MeshRenderer>();
  r->mesh = MeshKind::Sphere;
  r->castShadows = false;
  r->SetSharedMaterial(mat);
  auto* shell = o->AddComponent<ShinyShell>();
  shell->autoShine = true;
  shell->shineDelay = 3.5f;
  shell->duration = 0.7f;
}

void UnlockGoal::FlashGoalBall(SoftBall& ball) {
  Renderer* r = ball.mainRenderer.get();
  ColorFlicker* f = goalFlash_.get();
  if (!r || !f) return;
  // An earlier goal ball still flashing settles back first; the flicker then turns to the new one.
  if (f->flickerTween.isTweening()) f->Reset();
  f->mainRenderer = Ref<Renderer>(r);
  f->Blink();
}

void UnlockGoal::SetString(float text) {
  if (Text* t = textMesh.get()) t->SetText(NumberToText(text));
}

void UnlockGoal::OnBallMerged(GameEventArgs e) {
  // Only a merge result counts; a ball merely launched at the goal size does not.
  SoftBall* ball = e.data.As<SoftBall>();
  if (!ball || ball->ballSize != targetGoal) return;
  // The result is settled at once; only the show waits for the new ball's flash. The celebration is this
  // component's own delayed call, so it comes even when the ball merges on or is gone before the flash ends.
  FlashGoalBall(*ball);
  ReportWin();
  TweenExt::After(this, GOAL_FLASH_SECONDS, [self = Ref<UnlockGoal>(this)] {
    if (UnlockGoal* g = self.get()) g->Celebrate();
  });
}

void UnlockGoal::GoalCompleted() {
  Celebrate();
  ReportWin();
}

void UnlockGoal::Celebrate() {
  if (Object* c = confetti.get()) c->SetActive(true);
  ScreenShake::LightShake();
}

void UnlockGoal::ReportWin() {
  TarvelGUI::UIManager::totalStar = float(STARS);
  const int64_t score = Score();
  TarvelGUI::UIManager::totalScore = float(score);
  TweenExt::Dispatch(this, GameEvent::LevelComplete);
  Analytics::GameFinished(score);
}

}  // namespace sm
