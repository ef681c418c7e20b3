/*
 * Ties a component to one body in a soft-body solver and passes settings, forces and queries
 * through to it. Enabling or reparenting runs RefreshMembership, which looks up the parents for an
 * active solver and joins it; disabling and destroying leave it. While solver_ is null the actor
 * is not simulated: queries return neutral values, forces are dropped with a warning and Teleport
 * moves just the transform. body_ is used here only while solver_ is set.
 */
#include "platform/softbody/soft_body_actor.h"

#include "platform/core/time.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/softbody/solver_component.h"

namespace sm {

void SoftBodyActor::Reflect(TypeBuilder<SoftBodyActor>& t) {
  t.Field<&SoftBodyActor::particleCount>("particleCount");
  t.Field<&SoftBodyActor::radius>("radius");
  t.Field<&SoftBodyActor::particleRadius>("particleRadius");
  t.Field<&SoftBodyActor::stiffness>("stiffness");
  t.Field<&SoftBodyActor::surfaceStiffness>("surfaceStiffness");
  t.Field<&SoftBodyActor::pressure>("pressure");
  t.Field<&SoftBodyActor::volumeCompliance>("volumeCompliance");
  t.Field<&SoftBodyActor::density>("density");
  t.Field<&SoftBodyActor::friction>("friction");
  t.Field<&SoftBodyActor::restitution>("restitution");
  t.Field<&SoftBodyActor::damping>("damping");
  t.Field<&SoftBodyActor::angularDamping>("angularDamping");
  t.Field<&SoftBodyActor::rollingResistance>("rollingResistance");
  t.Field<&SoftBodyActor::collisionPhase>("collisionPhase");
}

// Gathers the tuning fields into the solver's description of a ball. collisionPhase is not part of
// it; SetCollisionPhase passes that on separately.
softbody::BallBlueprint SoftBodyActor::Blueprint() const {
  softbody::BallBlueprint bp;
  bp.particleCount = particleCount;
  bp.radius = radius;
  bp.particleRadius = particleRadius;
  bp.stiffness = stiffness;
  bp.surfaceStiffness = surfaceStiffness;
  bp.pressure = pressure;
  bp.volumeCompliance = volumeCompliance;
  bp.density = density;
  bp.friction = friction;
  bp.restitution = restitution;
  bp.damping = damping;
  bp.angularDamping = angularDamping;
  bp.rollingResistance = rollingResistance;
  return bp;
}

// Starts at the parent, so a solver on the actor's own object does not count, and steps past
// disabled solvers to one farther up. An inactive actor gets null, which makes RefreshMembership
// take it out.
SoftBodySolverComponent* SoftBodyActor::FindSolver() const {
  if (!isActiveAndEnabled()) return nullptr;
  for (Transform* t = transform()->parent(); t; t = t->parent()) {
    if (auto* s = t->gameObject()->GetComponent<SoftBodySolverComponent>(); s && s->isActiveAndEnabled()) return s;
  }
  return nullptr;
}

void SoftBodyActor::RefreshMembership() {
  SoftBodySolverComponent* target = FindSolver();
  // An unchanged target returns early, so moving the actor to another parent under the same solver
  // leaves its body alone. Otherwise the old solver is left before the new one is joined.
  if (target == solver_) return;
  Leave();
  if (target) target->AddActor(*this);
}

void SoftBodyActor::Leave() {
  if (solver_) solver_->RemoveActor(*this);
}

void SoftBodyActor::OnEnable() { RefreshMembership(); }
void SoftBodyActor::OnDisable() { Leave(); }
void SoftBodyActor::OnParentChanged() { RefreshMembership(); }
void SoftBodyActor::OnDestroy() { Leave(); }

void SoftBodyActor::AddForce(Vec3 force, ForceMode mode) {
  if (!solver_) {
    LogWarning("softbody", Str("AddForce on '", gameObject()->name, "', which is not simulated; ignored"));
    return;
  }
  softbody::SoftBodySolver& s = *solver_->solver();
  // Force and acceleration act over one physics step, as they would on a rigid body.
  const float step = Time::fixedDeltaTime();
  // Each mode becomes a change of velocity. For mass 2 and a step of 0.02 s, a value of 10 gives
  // 0.1 as Force, 0.2 as Acceleration, 5 as Impulse and 10 as VelocityChange.
  Vec3 dv = force;
  switch (mode) {
    case ForceMode::Force: dv = force / s.Mass(body_) * step; break;
    case ForceMode::Acceleration: dv = force * step; break;
    case ForceMode::Impulse: dv = force / s.Mass(body_); break;
    case ForceMode::VelocityChange: break;
  }
  s.AddVelocity(body_, dv);
}

void SoftBodyActor::SetCollisionPhase(int phase) {
  // Stored even without a solver, and before BodyPhase is handed this actor.
  collisionPhase = phase;
  if (solver_) solver_->solver()->SetPhase(body_, solver_->BodyPhase(*this));
}

void SoftBodyActor::Teleport(Vec3 position, Quat rotation) {
  if (solver_) {
    softbody::SoftBodySolver& s = *solver_->solver();
    s.Teleport(body_, position, rotation);
    // Pose is read back from the solver instead of taken from the arguments, so the transform
    // matches the body's own centre of mass and rotation.
    transform()->SetPositionAndRotation(s.CenterOfMass(body_), s.Rotation(body_));
  } else {
    transform()->SetPositionAndRotation(position, rotation);
  }
}

Vec3 SoftBodyActor::linearVelocity() const { return solver_ ? solver_->solver()->LinearVelocity(body_) : Vec3(0); }

std::span<const Vec3> SoftBodyActor::particlePositions() const {
  return solver_ ? solver_->solver()->ParticlePositions(body_) : std::span<const Vec3>();
}

std::span<const Vec3> SoftBodyActor::restPositions() const {
  return solver_ ? solver_->solver()->RestPositions(body_) : std::span<const Vec3>();
}

std::span<const softbody::Triangle> SoftBodyActor::triangles() const {
  return solver_ ? solver_->solver()->Triangles(body_) : std::span<const softbody::Triangle>();
}

std::span<const softbody::ContactReport> SoftBodyActor::contacts() const {
  // contactBegin_ and contactCount_ mark this actor's slice of an array shared by the solver's
  // actors. The span is a view into it, so it must not be kept across a change to that array.
  if (!solver_ || contactCount_ == 0) return {};
  return std::span<const softbody::ContactReport>(solver_->actorContacts_).subspan(contactBegin_, contactCount_);
}

float SoftBodyActor::simulatedParticleRadius() const {
  return solver_ ? solver_->solver()->ParticleRadius(body_) : 0.0f;
}

float SoftBodyActor::volumeRatio() const {
  // 1 stands for the rest volume, so an actor that is not simulated reads as undeformed; 0.9 would
  // mean a tenth of the volume is squeezed out.
  if (!solver_) return 1.0f;
  const softbody::SoftBodySolver& s = *solver_->solver();
  return s.Volume(body_) / s.RestVolume(body_);
}

}  // namespace sm
