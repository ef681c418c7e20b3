#include "game/play/soft_ball_manager.h"

#include <algorithm>

#include "PelluxRunTime/tween/tween_ext.h"
#include "PelluxRunTime/tween/tween_ext_system.h"
#include "game/play/positive_feedback.h"
#include "game/play/soft_ball.h"
#include "game/play/unlock_goal.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/renderer.h"

namespace sm {

void SoftBallManager::Reflect(TypeBuilder<SoftBallManager>& t) {
  t.Field<&SoftBallManager::ballList>("ballList");
  t.Field<&SoftBallManager::positiveFB>("positiveFB");
  t.Field<&SoftBallManager::phase>("phase");
  t.Field<&SoftBallManager::prefillPerSize>("prefillPerSize");
}

void SoftBallManager::Awake() {
  SoftBallManager* older = instance.get();
  if (older && older != this && !older->isDestroying()) world().Destroy(older);
  instance = this;
}

void SoftBallManager::Start() {
  // The sizes the level can make: those dealt, those merges make on the way to the goal, and the one past it (two
  // goal balls that meet after the win).
  if (const UnlockGoal* goal = UnlockGoal::instance.get()) Prefill(goal->randomRange.x, goal->targetGoal + 1);
}

int SoftBallManager::maxBallSize() {
  const SoftBallManager* m = instance.get();
  return m ? int(m->ballList.size()) : 1;
}

bool SoftBallManager::CanMerge(const SoftBall* ballA, const SoftBall* ballB) {
  // Two balls of the largest size pass: their merge yields nothing and they simply vanish.
  return ballA && ballB && ballA->ballSize == ballB->ballSize && ballA->ballSize <= maxBallSize();
}

SoftBall* SoftBallManager::TemplateOf(int ballSize) const {
  if (ballSize < 1 || ballSize > int(ballList.size())) return nullptr;
  return ballList[size_t(ballSize - 1)].get();
}

SoftBall* SoftBallManager::SpawnBall(Vec3 position, int ballSize) {
  const SoftBall* original = TemplateOf(ballSize);
  if (!original) return nullptr;
  SoftBall* ball = world().Spawn(*original, position, math::IDENTITY);
  if (!ball) return nullptr;
  ball->StopSimulation();
  return ball;
}

void SoftBallManager::LaunchBall(SoftBall* ball) {
  if (!ball) return;
  ball->transform()->SetParent(transform(), true);
  ball->SetActorPhase(GetNewPhase());
}

int SoftBallManager::GetNewPhase() { return ++phase; }

void SoftBallManager::Prefill(int fromSize, int toSize) {
  if (prefillPerSize <= 0) return;
  int sizes = 0;
  for (int size = std::max(1, fromSize); size <= toSize; ++size)
    if (const SoftBall* original = TemplateOf(size)) {
      world().Prefill(*original->gameObject(), prefillPerSize);
      ++sizes;
    }
  // Every simulated ball is a child of the manager; every merge tints its two balls.
  transform()->ReserveChildren(size_t(transform()->childCount() + sizes * prefillPerSize));
  TweenExtSystem::ReserveMaterialTweens(world(), 2 * prefillPerSize);
}

std::shared_ptr<Material> SoftBallManager::getMaterialBySize(int ballSize) {
  SoftBall* original = TemplateOf(ballSize);
  return original ? original->shareMaterial() : nullptr;
}

bool SoftBallManager::isValidSize(int value) const { return value <= int(ballList.size()); }

std::shared_ptr<Material> SoftBallManager::GetMaterialBySize(int ballSize) {
  SoftBallManager* m = instance.get();
  return m ? m->getMaterialBySize(ballSize) : nullptr;
}

void SoftBallManager::SpawnMergeBall(SoftBall* orgBall) {
  SoftBallManager* m = instance.get();
  if (!m || !orgBall) return;
  const Vec3 position = orgBall->transform()->position() + math::UP * 0.2f;
  SoftBall* ball = m->SpawnBall(position, orgBall->ballSize + 1);
  if (!ball) return;  // the largest size: no ball, no feedback, no event
  ball->StartSimulation();
  ball->AddForce(orgBall->mergeForce);
  if (PositiveFeedback* fb = m->positiveFB.get()) fb->Merge(ball);
  TweenExt::Dispatch(m, GameEvent::BallMerged, Payload(ball));
}

}  // namespace sm
