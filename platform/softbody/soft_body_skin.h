#pragma once
/// SoftBodySkin: drives the deformable ball mesh (the SoftMeshRenderer on the same object) from the soft-body actor
/// on the same object. While the actor is simulated the mesh follows its surface particles, so the ball squashes and
/// rolls; while it is stopped (a preview, a goal model, a ball in timed flight or in a merge slide) the mesh is the
/// body the solver would build here: its rest shape and particle radius (SoftBodySolver::BuildRestShape,
/// ParticleRadiusFor), placed by the object's transform, so it moves, turns and scales with tweens and looks the
/// same size stopped and simulated.
///
/// Runs in LateUpdate, after the physics steps and the tweens of the frame, and leaves the surface alone while a
/// body sleeps or a stopped ball has not moved. Allocates only when it binds the mesh (in Awake, or in Preallocate
/// for a prefilled clone) and when the particle count changed.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace sm {

class SoftBodyActor;
class SoftMeshRenderer;
namespace softbody {
struct BallShape;
}

class SoftBodySkin : public Component {
  SM_COMPONENT(SoftBodySkin, Component)

  void Awake() override;
  void LateUpdate() override;
  /// Binds the mesh to the rest shape and sizes the scratch, as the first frames would.
  void Preallocate() override;

 private:
  /// Finds the actor and the renderer on this object and gives the renderer the actor's rest shape.
  void BindSkin();
  /// The solver's rest shape for the actor's particle count (kept by the world's SoftBodySystem), or nullptr.
  [[nodiscard]] const softbody::BallShape* ShapeOf(const SoftBodyActor& actor) const;

  Ref<SoftBodyActor> actor_;
  Ref<SoftMeshRenderer> skin_;
  std::vector<Vec3> points_;  // scratch for the rest surface, sized once per particle count
  // What the surface shows: the body's particles, or the rest shape at this pose.
  bool shownSimulated_ = false;
  Vec3 shownPosition_{0};
  Quat shownRotation_{1, 0, 0, 0};
  Vec3 shownScale_{0};
};

}  // namespace sm
