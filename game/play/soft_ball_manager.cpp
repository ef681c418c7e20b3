#include "game/play/soft_ball_manager.h"

#include "PelluxRunTime/tween/tween_ext.h"
#include "game/play/positive_feedback.h"
#include "game/play/soft_ball.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/renderer.h"

namespace sm {

void SoftBallManager::Reflect(TypeBuilder<SoftBallManager>& t) {
  t.Field<&SoftBallManager::ballList>("ballList");
  t.Field<&SoftBallManager::positiveFB>("positiveFB");
  t.Field<&SoftBallManager::phase>("phase");
}

void SoftBallManager::Awake() {
  SoftBallManager* older = instance.get();
  if (older && older != this && !older->isDestroying()) world().Destroy(older);
  instance = this;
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
