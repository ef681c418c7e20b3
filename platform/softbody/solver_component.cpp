/*
 * Ties scene actors to the bodies of one solver and carries data both ways at each step.
 * AddActor() links an actor to a body id and a slot, RemoveActor() undoes both, and the pose and
 * contact code of StepSolver() relies on those links. A step gathers colliders, runs the solver,
 * writes the poses back, groups the contacts by actor and calls the listeners last, so they see
 * finished results. Enabling or disabling the component makes the affected actors look for their
 * solver again.
 */
#include "platform/softbody/solver_component.h"

#include <algorithm>
#include <limits>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/softbody/soft_body_actor.h"
#include "platform/softbody/soft_body_system.h"

namespace sm {

void SoftBodySolverComponent::Reflect(TypeBuilder<SoftBodySolverComponent>& t) {
  t.Field<&SoftBodySolverComponent::gravity>("gravity");
  t.Field<&SoftBodySolverComponent::substeps>("substeps");
  t.Field<&SoftBodySolverComponent::iterations>("iterations");
  t.Field<&SoftBodySolverComponent::particleCollision>("particleCollision");
  t.LayerMaskField<&SoftBodySolverComponent::collisionMask>("collisionMask");
  t.Field<&SoftBodySolverComponent::allowSleeping>("allowSleeping");
  t.Field<&SoftBodySolverComponent::sleepSpeed>("sleepSpeed");
  t.Field<&SoftBodySolverComponent::sleepTime>("sleepTime");
  t.Field<&SoftBodySolverComponent::linearDamping>("linearDamping");
  t.Field<&SoftBodySolverComponent::contactReportDistance>("contactReportDistance");
  t.Field<&SoftBodySolverComponent::threads>("threads");
  t.Field<&SoftBodySolverComponent::maxActors>("maxActors");
  t.Field<&SoftBodySolverComponent::maxParticles>("maxParticles");
}

// Copies the fields once. Changing one later does not reach the solver, except collisionMask
// through ApplyCollisionMask().
void SoftBodySolverComponent::CreateSolver() {
  softbody::SoftBodySolverSettings s;
  s.gravity = gravity;
  s.substeps = substeps;
  s.iterations = iterations;
  s.particleCollision = particleCollision;
  s.collisionMask = uint32_t(collisionMask);
  s.allowSleeping = allowSleeping;
  s.sleepSpeed = sleepSpeed;
  s.sleepTime = sleepTime;
  s.linearDamping = linearDamping;
  s.contactReportDistance = contactReportDistance;
  s.threads = threads;
  s.maxBodies = maxActors;
  s.maxParticles = maxParticles;
  solver_ = std::make_unique<softbody::SoftBodySolver>(s);  // validates and logs bad values
  // Capacities come from the solver's settings, not from the fields, because it may have corrected
  // them. actorBySlot_ gets one entry per possible body, so every valid slot can index it.
  const auto bodies = size_t(solver_->Settings().maxBodies);
  actors_.reserve(bodies);
  actorBySlot_.assign(bodies, nullptr);
  colliders_.reserve(size_t(solver_->Settings().maxColliders));
  actorContacts_.reserve(size_t(std::max(0, solver_->Settings().maxContacts)));
}

void SoftBodySolverComponent::Awake() { CreateSolver(); }

void SoftBodySolverComponent::OnEnable() {
  // A later enable keeps the existing solver, and with it the settings it was made with.
  if (!solver_) CreateSolver();
  world().GetSystem<SoftBodySystem>().Register(this);
  RefreshActorsBelow();
}

void SoftBodySolverComponent::OnDisable() {
  if (SoftBodySystem* system = world().FindSystem<SoftBodySystem>()) system->Unregister(this);
  // Take every actor out first, then let each look for another solver further up.
  std::vector<SoftBodyActor*> leaving = actors_;
  // RemoveActor() erases from actors_, so both loops walk the copy.
  for (SoftBodyActor* a : leaving) RemoveActor(*a);
  for (SoftBodyActor* a : leaving) a->RefreshMembership();
}

// Clears the actors' links to this component before it goes. Unlike OnDisable() it does not send
// them looking for another solver.
void SoftBodySolverComponent::OnDestroy() {
  std::vector<SoftBodyActor*> leaving = actors_;
  for (SoftBodyActor* a : leaving) RemoveActor(*a);
}

void SoftBodySolverComponent::RefreshActorsBelow() {
  std::vector<SoftBodyActor*> below;
  // Starts at the children, so an actor on the solver's own object is not refreshed from here.
  for (Transform* child : transform()->children()) child->gameObject()->GetComponentsInChildren(below);
  for (SoftBodyActor* a : below) a->RefreshMembership();
}

// Needs solver_ to exist. When the body cannot be created the actor is left as it was, and its
// links are set only after success.
bool SoftBodySolverComponent::AddActor(SoftBodyActor& actor) {
  Transform* t = actor.transform();
  softbody::BodyDef def;
  def.position = t->position();
  def.rotation = t->rotation();
  def.scale = t->lossyScale();
  def.phase = BodyPhase(actor);
  const softbody::BodyId id = solver_->CreateBody(actor.Blueprint(), def);
  if (id.IsNull()) {
    LogWarning("softbody", Str("actor on '", actor.gameObject()->name, "' could not enter the solver on '",
                               gameObject()->name, "' (see the line above)"));
    return false;
  }
  actor.solver_ = this;
  actor.body_ = id;
  actor.contactBegin_ = actor.contactCount_ = 0;
  actors_.push_back(&actor);
  // index1 counts from 1: the body with index1 = 1 uses slot 0.
  actorBySlot_[id.index1 - 1] = &actor;
  return true;
}

int SoftBodySolverComponent::BodyPhase(const SoftBodyActor& actor) {
  if (actor.collisionPhase >= 0) return actor.collisionPhase;
  // Own phases run -2, -3, -4 and so on, and a removed actor's number is not handed out again. At
  // the smallest int the counter stops instead of overflowing, and further actors get -2.
  return nextOwnPhase_ > std::numeric_limits<int>::min() ? nextOwnPhase_-- : -2;
}

void SoftBodySolverComponent::RemoveActor(SoftBodyActor& actor) {
  if (actor.solver_ != this) return;
  // The slot is cleared while the id is still valid, so this must come before RemoveBody().
  if (solver_->IsValid(actor.body_)) actorBySlot_[actor.body_.index1 - 1] = nullptr;
  solver_->RemoveBody(actor.body_);
  actors_.erase(std::remove(actors_.begin(), actors_.end(), &actor), actors_.end());
  actor.solver_ = nullptr;
  actor.body_ = {};
  actor.contactBegin_ = actor.contactCount_ = 0;
}

SoftBodyActor* SoftBodySolverComponent::ActorOf(softbody::BodyId body) const {
  if (!solver_ || !solver_->IsValid(body)) return nullptr;
  return actorBySlot_[body.index1 - 1];
}

std::span<const softbody::ContactReport> SoftBodySolverComponent::contacts() const {
  return solver_ ? solver_->Contacts() : std::span<const softbody::ContactReport>();
}

Collider* SoftBodySolverComponent::ColliderFromId(uint32_t colliderId) const {
  PhysicsWorld* physics = world().FindSystem<PhysicsWorld>();
  return physics ? physics->ColliderFromId(colliderId) : nullptr;
}

void SoftBodySolverComponent::ApplyCollisionMask() {
  if (solver_) solver_->SetCollisionMask(uint32_t(collisionMask));
}

void SoftBodySolverComponent::AddContactListener(Component* owner, ContactListener listener) {
  // While listeners are being called the list must not move: new ones wait until the calls are over.
  (notifying_ ? pendingListeners_ : listeners_).push_back({Ref<Component>(owner), std::move(listener)});
}

// Entries are marked by clearing their owner, not erased, because this may run inside a listener
// while StepSolver() walks the list. A listener removed by an earlier one in the same round is
// skipped there.
void SoftBodySolverComponent::RemoveContactListeners(Component* owner) {
  for (Listener& l : pendingListeners_) {
    if (l.owner.get() == owner) l.owner = {};
  }
  for (Listener& l : listeners_) {
    if (l.owner.get() == owner) l.owner = {};  // swept after the calls
  }
  if (!notifying_) SweepListeners();
}

// Must not run during the calls. It also drops listeners whose owner is gone, and pending ones
// removed before they joined; the rest join in the order added and are first called at the next
// step.
void SoftBodySolverComponent::SweepListeners() {
  auto gone = [](const Listener& l) { return !l.owner; };
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), gone), listeners_.end());
  for (Listener& l : pendingListeners_) {
    if (l.owner) listeners_.push_back(std::move(l));
  }
  pendingListeners_.clear();
}

void SoftBodySolverComponent::GatherColliders() {
  colliders_.clear();
  PhysicsWorld* physics = world().FindSystem<PhysicsWorld>();
  if (!physics) return;
  // clear() keeps the capacity reserved in CreateSolver(), which is the limit here: shapes past it
  // are left out of the step and the buffer does not grow.
  const size_t cap = colliders_.capacity();
  physics->ForEachSolidShape([&](const ColliderShape& s) {
    if (colliders_.size() >= cap) return;
    // An actor's own colliders (a ball's contact sphere) ride on its body: never collide a body with them.
    if (Collider* c = physics->ColliderFromId(s.id)) {
      // Applies to an actor in any solver, not just this one. If the actor is in none, its
      // collider takes part like the others.
      if (SoftBodyActor* owner = c->gameObject()->GetComponentInParent<SoftBodyActor>(); owner && owner->solver_)
        return;
    }
    softbody::Collider out;
    out.id = s.id;
    out.layer = s.layer;
    switch (s.type) {
      case ShapeType::Sphere: out.shape = softbody::ColliderShape::Sphere; break;
      case ShapeType::Box: out.shape = softbody::ColliderShape::Box; break;
      case ShapeType::Capsule: out.shape = softbody::ColliderShape::Capsule; break;
      case ShapeType::Plane: out.shape = softbody::ColliderShape::Plane; break;
    }
    out.position = s.position;
    out.rotation = s.rotation;
    out.halfExtents = s.halfExtents;
    out.radius = s.radius;
    out.halfHeight = s.halfHeight;
    out.friction = s.friction;
    out.restitution = s.bounciness;
    out.velocity = s.velocity;
    colliders_.push_back(out);
  });
}

void SoftBodySolverComponent::HandOutContacts() {
  // A counting sort: count per actor, lay the actors' parts out in actors_ order, then fill each part in report
  // order. contactCount_ is the fill cursor during the second pass.
  const std::span<const softbody::ContactReport> reports = solver_->Contacts();
  // Actors without a contact this step end up with an empty part, not last step's.
  for (SoftBodyActor* a : actors_) a->contactBegin_ = a->contactCount_ = 0;
  for (const softbody::ContactReport& c : reports)
    if (SoftBodyActor* a = ActorOf(c.body)) ++a->contactCount_;
  // With actors A, B and reports for B, A, B the counts are 1 and 2, so A begins at 0 and B at 1.
  // The last pass then puts A's report at 0 and B's at 1 and 2.
  uint32_t next = 0;
  for (SoftBodyActor* a : actors_) {
    a->contactBegin_ = next;
    next += a->contactCount_;
    a->contactCount_ = 0;
  }
  // At most the solver's contact capacity, which the buffer reserved.
  actorContacts_.resize(next);
  // Skips the same reports as the counting pass, since no actor joins or leaves in between, so the
  // parts fill exactly.
  for (const softbody::ContactReport& c : reports)
    if (SoftBodyActor* a = ActorOf(c.body)) actorContacts_[a->contactBegin_ + a->contactCount_++] = c;
}

void SoftBodySolverComponent::StepSolver(float dt) {
  if (!solver_ || !isActiveAndEnabled()) return;
  GatherColliders();
  solver_->Step(dt, colliders_);
  for (SoftBodyActor* a : actors_)
    a->transform()->SetPositionAndRotation(solver_->CenterOfMass(a->body_), solver_->Rotation(a->body_));
  HandOutContacts();
  if (listeners_.empty()) return;
  // From here AddContactListener() appends to the pending list, which keeps this loop's iterators
  // valid.
  notifying_ = true;
  for (Listener& l : listeners_) {
    // Checked right before each call, as an earlier listener may have removed this one or
    // destroyed its owner.
    if (l.owner) l.call(*this);
  }
  notifying_ = false;
  SweepListeners();
}

}  // namespace sm
