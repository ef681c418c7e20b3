#include "game/play/soft_body_skin.h"

#include <algorithm>
#include <map>

#include "platform/core/object.h"
#include "platform/render/soft_mesh_renderer.h"
#include "platform/softbody/ball_shape.h"
#include "platform/softbody/soft_body_actor.h"
#include "platform/softbody/solver_component.h"

namespace sm {
namespace {

struct RestShape {
  std::vector<Vec3> directions;
  float meanNeighbourDistance = 0;
};

const RestShape& ShapeOf(int particleCount) {
  // Main thread only, like every component hook; one entry per particle count used in the run.
  static std::map<int, RestShape> shapes;
  auto it = shapes.find(particleCount);
  if (it == shapes.end()) {
    softbody::BallShape s = softbody::BuildBallShape(particleCount);
    it = shapes.emplace(particleCount, RestShape{std::move(s.points), s.meanNeighbourDistance}).first;
  }
  return it->second;
}

}  // namespace

const std::vector<Vec3>& SoftBodySkin::RestDirections(int particleCount) { return ShapeOf(particleCount).directions; }

float SoftBodySkin::RestParticleRadius(const SoftBodyActor& actor, Vec3 scale) {
  // The solver's own rule, so a ball looks the same size stopped and simulated.
  float pr = actor.particleRadius;
  if (pr <= 0) {
    const float k = 0.5f * ShapeOf(actor.particleCount).meanNeighbourDistance;
    pr = k * actor.radius / (1.0f + k);
  }
  return std::min(pr, 0.5f * actor.radius) * std::min(scale.x, std::min(scale.y, scale.z));
}

void SoftBodySkin::Awake() {
  actor_ = gameObject()->GetComponent<SoftBodyActor>();
  skin_ = gameObject()->GetComponent<SoftMeshRenderer>();
  if (SoftBodyActor* a = actor_.get(); a && skin_) skin_->SetRestShape(RestDirections(a->particleCount));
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
    if (resting && skin->hasSurface() && shownSimulated_) return;
    skin->inflate = actor->simulatedParticleRadius();
    skin->SetSurface(actor->particlePositions(), tf->position());
    shownSimulated_ = true;
    return;
  }
  const std::vector<Vec3>& dirs = RestDirections(actor->particleCount);
  if (dirs.empty()) return;
  const Vec3 scale = tf->lossyScale();
  // A stopped ball that has not moved (a preview, the goal model) keeps its surface.
  if (!shownSimulated_ && skin->hasSurface() && tf->position() == shownPosition_ && tf->rotation() == shownRotation_ &&
      scale == shownScale_)
    return;
  shownSimulated_ = false;
  shownPosition_ = tf->position();
  shownRotation_ = tf->rotation();
  shownScale_ = scale;
  const float pr = RestParticleRadius(*actor, scale);
  const Vec3 centre = tf->position();
  const Quat rotation = tf->rotation();
  points_.resize(dirs.size());
  for (size_t i = 0; i < dirs.size(); ++i) {
    const Vec3 outer = dirs[i] * actor->radius * scale;
    points_[i] = centre + rotation * (outer - dirs[i] * pr);
  }
  skin->inflate = pr;
  skin->SetSurface(points_, centre);
}

}  // namespace sm
