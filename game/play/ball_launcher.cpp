/*
 * Runs each shot as a chain of delayed callbacks. Update casts the aim ray, passes its hit to the
 * line and checks for a release; a release starts a delayed NewTurn and the preview ball's timed
 * flight, which run independently. The flight's completion hands the ball to the physics.
 * coolDownTween doubles as the turn state, since no shot passes while it runs. The aim ray's hit
 * only places the line: a shot takes its direction from the target and its length from the wall
 * ray.
 */
#include "game/play/ball_launcher.h"

#include <limits>

#include "PelluxRunTime/input/button.h"
#include "PelluxRunTime/motion/game_util.h"
#include "PelluxRunTime/input/ray_cast.h"
#include "PelluxRunTime/tween/tween_ext.h"
#include "game/play/aim_line.h"
#include "game/play/game_sound.h"
#include "game/play/soft_ball.h"
#include "game/play/soft_ball_manager.h"
#include "game/play/unlock_goal.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/render/material.h"

namespace sm {

void BallLauncher::Reflect(TypeBuilder<BallLauncher>& t) {
  t.Field<&BallLauncher::manager>("manager");
  t.Field<&BallLauncher::targetCast>("targetCast");
  t.Field<&BallLauncher::wallCast>("wallCast");
  t.Field<&BallLauncher::target>("target");
  t.Field<&BallLauncher::aimLine>("aimLine");
  t.Field<&BallLauncher::force>("force");
  t.Field<&BallLauncher::coolDown>("coolDown");
  t.Field<&BallLauncher::maxWallDistance>("maxWallDistance");
  t.Field<&BallLauncher::aimPos>("aimPos");
}

Vec3 BallLauncher::castOrigin() const { return transform()->position(); }

Vec3 BallLauncher::castTarget() const {
  const Transform* t = target.get();
  return t ? t->position() : castOrigin();
}

Vec3 BallLauncher::direction() const { return math::SafeNormalize(castTarget() - castOrigin()); }

// With the default force 10 and maxWallDistance 5, a ball of diameter 0.6 gives 5.6 / 10 = 0.56 s,
// below the default coolDown of 1. A force of zero or less returns infinity instead of dividing.
float BallLauncher::LongestFlight(float ballDiameter) const {
  return force > 0 ? (maxWallDistance + ballDiameter) / force : std::numeric_limits<float>::infinity();
}

void BallLauncher::Awake() { TweenExt::Add(this, GameEvent::LevelComplete, &BallLauncher::OnLevelComplete); }

void BallLauncher::Start() {
  SpawnInitBall();
  NewTurn();
}

void BallLauncher::Update() {
  // The ray goes first so that the line receives this frame's aim point, not the last one.
  RayCastUpdate();
  AimUpdate();
  CheckLaunch();
}

void BallLauncher::SpawnInitBall() {
  SoftBallManager* m = manager.get();
  const UnlockGoal* goal = UnlockGoal::instance.get();
  if (!m || !goal) return;
  if (SoftBall* ball = m->SpawnBall(m->transform()->position(), goal->randomRange.x)) ball->StartSimulation();
}

void BallLauncher::NewTurn() {
  SpawnPreviewBall();
  // No preview (the drawn size has no template): the line keeps its colour and a release fires nothing.
  SoftBall* preview = previewBall.get();
  AimLine* line = aimLine.get();
  if (!preview || !line) return;
  const std::shared_ptr<Material> mat = preview->shareMaterial();
  line->Show(mat ? mat->color() : Color::White());
}

void BallLauncher::SpawnPreviewBall() {
  SoftBallManager* m = manager.get();
  previewBall = m ? m->SpawnBall(castOrigin(), RandomBallSize()) : nullptr;
  if (SoftBall* ball = previewBall.get()) ball->transform()->SetParent(transform(), true);
}

int BallLauncher::RandomBallSize() const {
  const UnlockGoal* goal = UnlockGoal::instance.get();
  if (!goal) return 0;
  // Random::Range(int, int) leaves out its upper bound; the range includes both ends.
  return Random::Range(goal->randomRange.x, goal->randomRange.y + 1);
}

void BallLauncher::RayCastUpdate() {
  RayCast* cast = targetCast.get();
  if (!cast) return;
  const Vec3 origin = castOrigin();
  cast->Cast(origin, direction());
  float best = std::numeric_limits<float>::infinity();
  // hitCount is clamped to the size of hitResult so that a larger count cannot read past its end.
  // The hits are not assumed to be sorted, so the loop compares every distance.
  const int n = std::min(cast->hitCount, int(cast->hitResult.size()));
  for (int i = 0; i < n; ++i) {
    const Vec3 p = cast->hitResult[size_t(i)].point;
    const float d = math::Magnitude(p - origin);
    if (d < best) {
      best = d;
      aimPos = p;
    }
  }
}

void BallLauncher::AimUpdate() {
  AimLine* line = aimLine.get();
  if (!line) return;
  line->origin = castOrigin();
  line->aimPos = aimPos;
}

void BallLauncher::CheckLaunch() {
  // A release on a HUD button (the sound switch) is that button's click, not a shot.
  if (inCD() || !GameInput::Button::Confirm() || GameUtil::IsPointerOverUI()) return;
  // The cool-down does not depend on a ball: a release without a preview still blinks the line,
  // and the NewTurn it schedules tries again to spawn one.
  StartCoolDown();
  LaunchBall();
}

void BallLauncher::StartCoolDown() {
  if (AimLine* line = aimLine.get()) line->Blink();
  TweenExt::setTweenId(TweenExt::After(this, coolDown, [this] { NewTurn(); }), coolDownTween);
}

void BallLauncher::LaunchBall() {
  SoftBall* ball = previewBall.get();
  previewBall = nullptr;
  if (!ball) return;
  launchBall = ball;
  GameSound::PlayLaunch();
  // The extra diameter carries the ball's centre beyond the wall point. A wall hit at 3 with a
  // diameter of 0.6 gives a path of 3.6, flown in 0.36 s at force 10.
  const float distance = GetDistanceToWall() + ball->diameter();
  const Vec3 end = castOrigin() + direction() * distance;
  // The completion finishes this ball, whatever launchBall holds by then.
  Ref<SoftBall> flying = ball;
  // The callback holds handles rather than raw pointers, so a launcher or ball destroyed during
  // the flight reads as null and nothing happens.
  Ref<BallLauncher> self = this;
  TweenExt::TweenPos(ball->transform(), end, distance / force)
      .SetEase(EaseType::Linear)
      .SetOnComplete([self, flying] {
        if (BallLauncher* launcher = self.get()) launcher->StartLaunchBallPhysics(flying.get());
      });
}

float BallLauncher::GetDistanceToWall() {
  float best = maxWallDistance;
  RayCast* cast = wallCast.get();
  if (!cast) return best;
  const Vec3 origin = castOrigin();
  cast->Cast(origin, direction());
  const int n = std::min(cast->hitCount, int(cast->hitResult.size()));
  for (int i = 0; i < n; ++i) best = std::min(best, math::Magnitude(cast->hitResult[size_t(i)].point - origin));
  return best;
}

void BallLauncher::StartLaunchBallPhysics(SoftBall* ball) {
  if (!ball) return;
  ball->StartSimulation();
  ball->AddForce(direction() * force);
  // A second shot may already have put its own ball in launchBall, so it is cleared only if it
  // still holds this one.
  if (launchBall.get() == ball) launchBall = nullptr;
}

void BallLauncher::OnLevelComplete(GameEventArgs) {
  // Without the cancel, a pending NewTurn would spawn another preview and its Show would bring the
  // hidden line back.
  coolDownTween.Cancel();
  if (AimLine* line = aimLine.get()) line->Hide();
  SetEnabled(false);
}

}  // namespace sm
