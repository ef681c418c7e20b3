/*
 * Feeds a soft body's surface to its mesh renderer once per frame, after the frame's updates.
 * While the actor is simulated the points come straight from its particles; otherwise they are the
 * rest shape posed by the transform. Both paths skip the upload when what is already shown still
 * holds, and shownSimulated_ records which path drew last.
 */
#include "platform/softbody/soft_body_skin.h"

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/soft_mesh_renderer.h"
#include "platform/softbody/soft_body_actor.h"
#include "platform/softbody/soft_body_system.h"
#include "platform/softbody/solver_component.h"

namespace sm {

// Looked up by particle count; the result can be null, so callers test it.
const softbody::BallShape* SoftBodySkin::ShapeOf(const SoftBodyActor& actor) const {
  return world().GetSystem<SoftBodySystem>().RestShape(actor.particleCount);
}

void SoftBodySkin::BindSkin() {
  actor_ = gameObject()->GetComponent<SoftBodyActor>();
  skin_ = gameObject()->GetComponent<SoftMeshRenderer>();
  if (SoftBodyActor* a = actor_.get(); a && skin_)
    if (const softbody::BallShape* shape = ShapeOf(*a)) skin_->SetRestShape(shape->points);
}

void SoftBodySkin::Awake() { BindSkin(); }

// Binds again itself, so it does not depend on Awake having run; the reserve spares LateUpdate's
// resize an allocation.
void SoftBodySkin::Preallocate() {
  BindSkin();
  if (const SoftBodyActor* a = actor_.get())
    if (const softbody::BallShape* shape = ShapeOf(*a)) points_.reserve(shape->points.size());
}

void SoftBodySkin::LateUpdate() {
  SoftBodyActor* actor = actor_.get();
  SoftMeshRenderer* skin = skin_.get();
  if (!actor || !skin) return;
  const Transform* tf = transform();
  if (actor->isSimulated()) {
    // A sleeping body's particles stay put: its surface is already where they are.
    const softbody::SoftBodySolver* solver = actor->solverComponent()->solver();
    const bool resting = solver && solver->IsSleeping(actor->body());
    // Without shownSimulated_, a body already asleep when simulation begins would keep the rest
    // pose drawn while it was stopped.
    if (resting && skin->hasSurface() && shownSimulated_) return;
    skin->inflate = actor->simulatedParticleRadius();
    skin->SetSurface(actor->particlePositions(), tf->position());
    shownSimulated_ = true;
    return;
  }
  const softbody::BallShape* shape = ShapeOf(*actor);
  if (!shape) return;
  const Vec3 scale = tf->lossyScale();
  // A stopped ball that has not moved (a preview, the goal model) keeps its surface.
  if (!shownSimulated_ && skin->hasSurface() && tf->position() == shownPosition_ && tf->rotation() == shownRotation_ &&
      scale == shownScale_)
    return;
  // The three cached values count only while this is false, so the first stopped frame after
  // simulation rebuilds even at an unchanged transform.
  shownSimulated_ = false;
  shownPosition_ = tf->position();
  shownRotation_ = tf->rotation();
  shownScale_ = scale;
  const softbody::BallBlueprint bp = actor->Blueprint();
  const Vec3 centre = tf->position();
  const Quat rotation = tf->rotation();
  points_.resize(shape->points.size());
  softbody::SoftBodySolver::RestOffsets(bp, *shape, scale, points_);
  // Scale already went into RestOffsets, so only rotation and translation remain.
  for (Vec3& p : points_) p = centre + rotation * p;
  skin->inflate = softbody::SoftBodySolver::ParticleRadiusFor(bp, *shape, scale);
  skin->SetSurface(points_, centre);
}

}  // namespace sm
