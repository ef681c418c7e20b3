#include "game/play/merging_ball.h"

#include <algorithm>
#include <cmath>

#include "PelluxRunTime/input/button.h"
#include "PelluxRunTime/motion/game_util.h"
#include "PelluxRunTime/tween/tween_ext.h"
#include "PelluxRunTime/tween/tween_ext_system.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"

namespace sm {

namespace {

// The ball component of the other side of a contact: on the collider's object, else on its body's.
template <class T>
T* OtherOf(const Contact& c) {
  if (Object* o = c.gameObject.get())
    if (T* t = o->GetComponent<T>()) return t;
  if (Rigidbody* rb = c.rigidbody.get()) return rb->gameObject()->GetComponent<T>();
  return nullptr;
}

}  // namespace

void MergingBall::Reflect(TypeBuilder<MergingBall>& t) {
  t.Field<&MergingBall::rgBody>("rgBody");
  t.Field<&MergingBall::mainRenderer>("mainRenderer");
  t.Field<&MergingBall::colors>("colors");
  t.Field<&MergingBall::ballSize>("ballSize");
  t.Field<&MergingBall::scaleDelta>("scaleDelta");
  t.Method<&MergingBall::GrowUp>("GrowUp");
}

std::optional<Color> MergingBall::color() const {
  if (ballSize < 1 || ballSize > int(colors.size())) return std::nullopt;
  return colors[size_t(ballSize - 1)];
}

float MergingBall::velocityMagnitude() const {
  const Rigidbody* rb = rgBody.get();
  if (!rb) return 0;
  Vec3 v = rb->velocity();
  return glm::dot(v, v);
}

void MergingBall::Awake() {
  // A growth factor of zero would collapse the ball and divide the mesh's scale by zero.
  if (!(scaleDelta > 0) || !std::isfinite(scaleDelta)) {
    LogWarning("play", Str("'", gameObject()->name, "': MergingBall.scaleDelta must be above 0 (got ", scaleDelta,
                           "); ", DEFAULT_SCALE_DELTA, " used"));
    scaleDelta = DEFAULT_SCALE_DELTA;
  }
}

void MergingBall::Start() { UpdateBallColor(); }

void MergingBall::UpdateBallColor() {
  Renderer* r = mainRenderer.get();
  std::optional<Color> c = color();
  if (r && c) r->material()->SetColor(*c);
}

void MergingBall::TweenColor() {
  Renderer* r = mainRenderer.get();
  std::optional<Color> c = color();
  if (!r || !c) return;
  TweenExt::bind(TweenExtSystem::TweenColor(r->material(), *c).SetDuration(0.1f), gameObject());
}

void MergingBall::AddForce(Vec3 force) {
  if (Rigidbody* rb = rgBody.get()) rb->AddForce(force, ForceMode::VelocityChange);
}

bool MergingBall::CanMerge(const MergingBall* ballA, const MergingBall* ballB) {
  return ballA && ballB && CanMerge(ballA, ballB, ballA->velocityMagnitude(), ballB->velocityMagnitude());
}

bool MergingBall::CanMerge(const MergingBall* ballA, const MergingBall* ballB, float speedA2, float speedB2) {
  if (!ballA || !ballB || ballA == ballB) return false;
  if (ballA->consumed_ || ballB->consumed_) return false;
  if (ballA->merging() || ballB->merging()) return false;
  if (ballA->ballSize != ballB->ballSize) return false;
  return speedA2 > speedB2;
}

void MergingBall::OnContactBegin(const Contact& contact) {
  // Both sides must be "Player" balls: an untagged ball would otherwise be swallowed (or swallow) through its own
  // handler, since it sees a "Player" ball on the other side.
  if (consumed_ || !gameObject()->CompareTag("Player") || !GameUtil::Is(contact, "Player")) return;
  MergingBall* other = OtherOf<MergingBall>(contact);
  if (!other || other == this) return;
  // Speeds as the balls met: after the collision step a resting ball has taken up the arriving one's motion, and
  // two equal balls that met without bouncing move alike.
  float mine = glm::dot(contact.velocity, contact.velocity);
  float theirs = glm::dot(contact.otherVelocity, contact.otherVelocity);
  if (CanMerge(this, other, mine, theirs)) {
    other->GrowUp();
    ConsumedBy(other);
  } else if (CanMerge(other, this, theirs, mine)) {
    GrowUp();
    other->ConsumedBy(this);
  }
}

void MergingBall::GrowUp() {
  ballSize = std::max(1, std::min(ballSize + 1, maxSize()));
  TweenColor();
  Transform* tf = transform();
  tf->SetLocalScale(tf->localScale() * scaleDelta);
  Renderer* r = mainRenderer.get();
  if (!r) return;
  Transform* mesh = r->transform();
  Vec3 s = mesh->localScale();
  // The mesh keeps its size on screen for the moment and catches up with the bounce.
  mesh->SetLocalScale(s / scaleDelta);
  TweenExt::setTweenId(
      TweenExt::TweenScale(mesh, s, 0.4f).SetEase(EaseType::EaseOutElastic).SetOvershoot(4), scaleTween);
}

void MergingBall::ConsumedBy(MergingBall* consumer) {
  if (consumed_ || !consumer) return;
  consumed_ = true;
  ballSize = std::max(1, std::min(ballSize + 1, maxSize()));
  TweenColor();
  if (Collider* c = gameObject()->GetComponent<Collider>()) c->SetEnabled(false);
  // Out of the simulation: the slide below moves it, gravity no longer does.
  if (Rigidbody* rb = rgBody.get()) rb->SetEnabled(false);
  transform()->SetParent(consumer->transform(), true);
  Ref<Object> self = gameObject();
  TweenExt::TweenLocalPos(transform(), Vec3(0.0f), 0.2f).SetOnComplete([self] {
    if (Object* o = self.get()) o->world().Destroy(o);
  });
}

// ---- launcher -----------------------------------------------------------------------------------------------------

void MergeBallLauncher::Reflect(TypeBuilder<MergeBallLauncher>& t) {
  t.Field<&MergeBallLauncher::templateObject>("template");
  t.Field<&MergeBallLauncher::target>("target");
  t.Field<&MergeBallLauncher::force>("force");
}

Vec3 MergeBallLauncher::direction() const {
  const Object* tpl = templateObject.get();
  const Transform* to = target.get();
  if (!tpl || !to) return Vec3(0.0f);
  // A template standing on its target has no direction: fire nowhere rather than divide by zero.
  return math::SafeNormalize(to->position() - tpl->transform()->position());
}

MergingBall* MergeBallLauncher::Fire() {
  Object* tpl = templateObject.get();
  if (!tpl) return nullptr;
  Object* clone = world().Instantiate(*tpl, tpl->transform()->parent());
  clone->SetActive(true);
  MergingBall* ball = clone->GetComponent<MergingBall>();
  if (ball) ball->AddForce(direction() * force);
  return ball;
}

void MergeBallLauncher::Update() {
  if (GameInput::Button::Confirm()) Fire();
}

}  // namespace sm
