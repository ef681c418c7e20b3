/*
 * Turns contacts between balls into merges and pushes. A merge runs from the contact check through
 * a timed slide to its end callback, and `mergeForce` and `mergedBall` carry its state across
 * those frames. Starting and stopping the simulation switch the component, the contact sphere and
 * the parent together, because a ball is in the solver only while it lies under the manager.
 */
#include "game/play/soft_ball.h"

#include <cmath>
#include <cstdio>

#include "PelluxRunTime/input/last_pos.h"
#include "PelluxRunTime/input/overlap_sphere.h"
#include "PelluxRunTime/tween/tween_ext.h"
#include "PelluxRunTime/tween/tween_ext_system.h"
#include "game/play/scene_label.h"
#include "game/play/soft_ball_manager.h"
#include "platform/core/object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"
#include "platform/softbody/soft_body_actor.h"

namespace sm {

void SoftBall::Reflect(TypeBuilder<SoftBall>& t) {
  t.Field<&SoftBall::mainRenderer>("mainRenderer");
  t.Field<&SoftBall::bodyActor>("bodyActor");
  t.Field<&SoftBall::lastPos>("lastPos");
  t.Field<&SoftBall::sphereCollider>("sphereCollider");
  t.Field<&SoftBall::overlapSphere>("overlapSphere");
  t.Field<&SoftBall::labelAgent>("labelAgent");
  t.Field<&SoftBall::ballSize>("ballSize");
  t.Field<&SoftBall::pushForce>("pushForce");
  t.Field<&SoftBall::mergeForce>("mergeForce");
  t.Field<&SoftBall::mergedBall>("mergedBall");
  t.Field<&SoftBall::mergeTime>("mergeTime");
  t.Method<&SoftBall::StartSimulation>("StartSimulation");
  t.Method<&SoftBall::StopSimulation>("StopSimulation");
  t.Method<&SoftBall::DisableShadow>("DisableShadow");
  t.Method<&SoftBall::TweenMaterial>("TweenMaterial");
}

float SoftBall::diameter() const {
  const SphereCollider* c = sphereCollider.get();
  return c ? 2.0f * c->radius() : 0.0f;
}

std::shared_ptr<Material> SoftBall::shareMaterial() const {
  Renderer* r = mainRenderer.get();
  return r ? r->sharedMaterial() : nullptr;
}

Transform* SoftBall::body() const { return transform()->parent(); }

// Going through a double avoids integer overflow for large sizes, and "%.0f" prints no exponent or
// decimals: size 12 gives ldexp(1, 12) = 4096.
std::string SoftBall::NumberText() const {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.0f", std::ldexp(1.0, ballSize));
  return buf;
}

void SoftBall::Awake() {
  matTween = TweenID();  // a reused ball must not read its earlier life's colour tween
  // The label shows the number from the ball's first frame; it reads the text only once, when it registers.
  if (SceneLabelAgent* agent = labelAgent.get()) agent->text = NumberText();
}

void SoftBall::Update() { CollisionUpdate(); }

void SoftBall::CollisionUpdate() {
  OverlapSphere* query = overlapSphere.get();
  SphereCollider* own = sphereCollider.get();
  if (!query || !own) return;
  if (!query->Overlap(own->radius())) return;
  // Caps the count at the slots that exist, so a count of 10 with 8 slots reads only 8 hits.
  const int n = std::min(query->overlapCount, int(query->hitResult.size()));
  for (int i = 0; i < n; ++i) {
    Collider* hit = query->hitResult[size_t(i)].get();
    if (!hit) continue;
    // The contact sphere sits on a direct child of its ball, so the ball component is looked up on
    // the collider's parent. The query can also return this ball's own sphere, which is skipped
    // below.
    Transform* parent = hit->transform()->parent();
    if (!parent) continue;
    SoftBall* other = parent->gameObject()->GetComponent<SoftBall>();
    if (!other || other == this) continue;
    // Hits are handled in query order: balls pushed before an equal one is found keep their push,
    // and those after it get none this frame.
    if (SoftBallManager::CanMerge(this, other)) {
      // One partner at most: once the merge has begun this ball handles no further hits.
      Merge(other);
      return;
    }
    PushBall(other);
  }
}

void SoftBall::Merge(SoftBall* otherBall) {
  if (!otherBall) return;
  mergedBall = otherBall;
  TweenMaterial();
  // Stopping both balls disables their contact checks, so neither goes on to start a second merge
  // during the slide. It also takes them out of the solver, which would otherwise compete with the
  // position tweens.
  StopSimulation();
  otherBall->TweenMaterial();
  otherBall->StopSimulation();

  // Half the velocity of the faster ball over its last sample (the partner's on a tie).
  LastPos* mine = lastPos.get();
  LastPos* theirs = otherBall->lastPos.get();
  const float myDelta = mine ? mine->delta() : 0.0f;
  const float theirDelta = theirs ? theirs->delta() : 0.0f;
  LastPos* faster = myDelta > theirDelta ? mine : theirs;
  // A paused clock (time scale 0, hit-stop) has no velocity to hand on; dividing by it would put a non-finite
  // velocity into the solver.
  const float dt = Time::deltaTime();
  // A displacement of 0.1 over a 0.02 s frame is 5 units/s, so 2.5 is handed on.
  mergeForce = faster && dt > 0 ? faster->direction / dt * 0.5f : Vec3(0.0f);

  const Vec3 here = transform()->position();
  const Vec3 there = otherBall->transform()->position();
  // The midpoint is carried along by the drift during the slide. With the balls at x = 0 and x =
  // 1, a mergeForce of 2.5 and a mergeTime of 0.1, they meet at 0.5 + 0.25 = 0.75.
  const Vec3 meet = here + 0.5f * (there - here) + mergeForce * mergeTime;
  // Only this ball's tween has a completion callback, so one merge makes one new ball; the partner
  // just slides to the same point in the same time.
  TweenExt::TweenPos(transform(), meet, mergeTime).SetEase(EaseType::Linear).SetOnComplete([this] { OnMergeEnd(); });
  TweenExt::TweenPos(otherBall->transform(), meet, mergeTime);
}

void SoftBall::OnMergeEnd() {
  // The spawn comes first because it reads this ball's position, size and mergeForce. The partner
  // is checked since it may have gone during the slide.
  SoftBallManager::SpawnMergeBall(this);
  if (SoftBall* other = mergedBall.get()) world().Despawn(other->gameObject());
  world().Despawn(gameObject());
}

void SoftBall::PushBall(SoftBall* otherBall) {
  if (!otherBall) return;
  const float delta = lastPos ? lastPos->delta() : 0.0f;
  const Vec3 d = math::SafeNormalize(otherBall->transform()->position() - transform()->position());
  // A displacement of 0.05 with a pushForce of 4 adds 0.2 units/s along the line between the
  // centres; a ball that has not moved pushes nothing.
  otherBall->AddForce(d * delta * pushForce);
}

void SoftBall::StartSimulation() {
  SetEnabled(true);
  if (SphereCollider* c = sphereCollider.get()) c->SetEnabled(true);
  if (SoftBallManager* manager = SoftBallManager::instance.get()) manager->LaunchBall(this);
}

void SoftBall::StopSimulation() {
  // Detaching keeps the world position, which Merge relies on when it reads both positions after
  // stopping the balls.
  transform()->SetParent(nullptr, true);
  SetEnabled(false);
  if (SphereCollider* c = sphereCollider.get()) c->SetEnabled(false);
}

void SoftBall::AddForce(Vec3 force) {
  if (SoftBodyActor* actor = bodyActor.get()) actor->AddForce(force, ForceMode::VelocityChange);
}

void SoftBall::SetPosition(Vec3 pos) {
  if (SoftBodyActor* actor = bodyActor.get())
    actor->Teleport(pos, transform()->rotation() * math::Euler(Vec3(1.0f)));
}

void SoftBall::SetActorPhase(int phase) {
  if (SoftBodyActor* actor = bodyActor.get()) actor->SetCollisionPhase(phase);
}

void SoftBall::DisableShadow() {
  if (Renderer* r = mainRenderer.get()) r->SetShadowCasting(false);
}

void SoftBall::TweenMaterial() {
  if (matTween.isTweening()) return;
  // The largest size has no next template, so the material is null and the ball keeps its colour
  // while it merges.
  std::shared_ptr<Material> next = SoftBallManager::GetMaterialBySize(ballSize + 1);
  Renderer* r = mainRenderer.get();
  if (!next || !r) return;
  TweenExt::setTweenId(TweenExtSystem::TweenMaterial(r, std::move(next)).SetDuration(0.4f), matTween);
}

}  // namespace sm
