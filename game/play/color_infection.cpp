/*
 * Spreads a colour between balls along two separate paths. Rigid balls react to their own contact
 * events, while ColorInfector listens to the soft-body solver and works through its contact list
 * after each report. Both resolve a collider to its RigidBall with BallOf and recolour through
 * FadeTo. The infected flag and the infectedSoft_ list stop the report path from restarting a fade
 * at every step. BallShooter supplies new rigid balls by cloning a template.
 */
#include "game/play/color_infection.h"

#include <algorithm>

#include "PelluxRunTime/input/button.h"
#include "PelluxRunTime/motion/game_util.h"
#include "PelluxRunTime/tween/tween_ext.h"
#include "PelluxRunTime/tween/tween_ext_system.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/renderer.h"
#include "platform/softbody/soft_body_actor.h"
#include "platform/softbody/solver_component.h"

namespace sm {

namespace {

constexpr const char* PLAYER = "Player";

// The RigidBall behind a collider: on its object, else on its body's.
RigidBall* BallOf(Collider* c) {
  if (!c) return nullptr;
  if (auto* b = c->gameObject()->GetComponent<RigidBall>()) return b;
  if (Rigidbody* rb = c->attachedRigidbody()) return rb->gameObject()->GetComponent<RigidBall>();
  return nullptr;
}

void FadeTo(Renderer* r, const Color& c, Object* owner) {
  TweenExt::bind(TweenExtSystem::TweenColor(r->material(), c).SetDuration(0.1f), owner);
}

}  // namespace

// ---- RigidBall ----------------------------------------------------------------------------------------------------

void RigidBall::Reflect(TypeBuilder<RigidBall>& t) {
  t.Field<&RigidBall::rgBody>("rgBody");
  t.Field<&RigidBall::mainRenderer>("mainRenderer");
  t.Field<&RigidBall::infectedColor>("infectedColor");
  t.Field<&RigidBall::infected>("infected");
  t.Method<&RigidBall::GetInfected>("GetInfected");
}

void RigidBall::AddForce(Vec3 force) {
  if (Rigidbody* rb = rgBody.get()) rb->AddForce(force, ForceMode::VelocityChange);
}

void RigidBall::GetInfected() {
  // The flag is set even when there is no renderer to fade, so ColorInfector still counts this
  // ball as done.
  infected = true;
  if (Renderer* r = mainRenderer.get()) FadeTo(r, infectedColor, gameObject());
}

void RigidBall::OnContactBegin(const Contact& contact) {
  if (!GameUtil::Is(contact, PLAYER)) return;
  RigidBall* other = BallOf(contact.collider.get());
  // The infected flag is not checked here, so each new contact starts the fade again; only
  // ColorInfector skips balls already infected.
  if (other && other != this) other->GetInfected();
}

// ---- BallShooter --------------------------------------------------------------------------------------------------

void BallShooter::Reflect(TypeBuilder<BallShooter>& t) {
  t.Field<&BallShooter::templateObject>("template");
  t.Field<&BallShooter::target>("target");
  t.Field<&BallShooter::force>("force");
}

Vec3 BallShooter::direction() const {
  const Object* tpl = templateObject.get();
  const Transform* to = target.get();
  if (!tpl || !to) return Vec3(0.0f);
  // A template standing on its target has no direction: fire nowhere rather than divide by zero.
  return math::SafeNormalize(to->position() - tpl->transform()->position());
}

RigidBall* BallShooter::Fire() {
  Object* tpl = templateObject.get();
  if (!tpl) return nullptr;
  Object* clone = world().Instantiate(*tpl, tpl->transform()->parent());
  // The template is kept inactive, so its clone has to be switched on before it is launched.
  clone->SetActive(true);
  RigidBall* ball = clone->GetComponent<RigidBall>();
  // Aim is measured from the template, not the clone. With no target the direction is zero, so the
  // ball is spawned but gets no push.
  if (ball) ball->AddForce(direction() * force);
  return ball;
}

void BallShooter::Update() {
  if (GameInput::Button::Confirm()) Fire();
}

// ---- ColorInfector ------------------------------------------------------------------------------------------------

void ColorInfector::Reflect(TypeBuilder<ColorInfector>& t) { t.Field<&ColorInfector::infectedColor>("infectedColor"); }

void ColorInfector::Awake() {
  solver_ = gameObject()->GetComponent<SoftBodySolverComponent>();
  // The list is refilled on every report; reserving room up front avoids repeated growth during
  // the first ones.
  touched_.reserve(64);
}

void ColorInfector::OnEnable() {
  // The listener is registered under this component's pointer, which is the key OnDisable uses to
  // remove it. The handle inside the callback guards against a component that is already
  // destroyed.
  if (SoftBodySolverComponent* s = solver_.get())
    s->AddContactListener(this, [self = Ref<ColorInfector>(this)](SoftBodySolverComponent& solver) {
      if (ColorInfector* c = self.get()) c->OnReport(solver);
    });
}

void ColorInfector::OnDisable() {
  if (SoftBodySolverComponent* s = solver_.get()) s->RemoveContactListeners(this);
}

void ColorInfector::OnReport(SoftBodySolverComponent& solver) {
  touched_.clear();
  for (const softbody::ContactReport& c : solver.contacts()) {
    // Overlapping contacts have negative distances and pass, as does 0.004, while exactly 0.01 is
    // skipped. The negated test also drops a NaN distance, which a plain >= would let through.
    if (!(c.distance < CONTACT_DISTANCE)) continue;
    Collider* collider = solver.ColliderFromId(c.colliderId);
    if (!collider) continue;
    // Recorded before the ball and tag checks, so touched() also lists colliders that are not
    // balls.
    touched_.push_back(collider);
    RigidBall* ball = BallOf(collider);
    if (!ball || !ball->gameObject()->CompareTag(PLAYER)) continue;
    // Only the rigid ball's own fade depends on its flag. The soft ball is handled either way, so
    // a rigid ball infected earlier still colours soft balls that reach it later.
    if (!ball->infected) ball->GetInfected();
    SoftBodyActor* actor = solver.ActorOf(c.body);
    if (actor && actor->gameObject()->CompareTag(PLAYER)) InfectSoft(*actor->gameObject());
  }
}

void ColorInfector::InfectSoft(Object& ball) {
  auto gone = [](const Ref<Object>& r) { return !r; };
  // Handles of destroyed balls are dropped first, so the list does not keep growing as balls come
  // and go.
  infectedSoft_.erase(std::remove_if(infectedSoft_.begin(), infectedSoft_.end(), gone), infectedSoft_.end());
  if (std::find(infectedSoft_.begin(), infectedSoft_.end(), Ref<Object>(&ball)) != infectedSoft_.end()) return;
  // Added before the renderer is looked up, so a ball without one is also remembered and not
  // searched again at every step.
  infectedSoft_.push_back(&ball);
  if (Renderer* r = ball.GetComponentInChildren<Renderer>()) FadeTo(r, infectedColor, &ball);
}

}  // namespace sm
