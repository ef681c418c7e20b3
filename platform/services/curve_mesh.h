#pragma once
/// CurveMesh: a mesh bent along a Spline, repeated along its length, for roads, rails, ropes and tubes.
///
/// The source piece runs along its local z axis; its x is laid along the spline's side and its y along the spline's
/// up. Pieces of `pieceScale.z` × the source's depth are repeated end to end and stretched a little so that a whole
/// number of them fills the spline exactly (or one piece covers all of it when `repeat` is off). At every point the
/// cross-section is scaled by the spline's blended node scale and turned about the tangent by its blended roll.
/// The result is drawn by the MeshRenderer on this object, in the object's space (the spline's nodes are read as
/// local points). It is rebuilt when it starts and whenever the spline's nodes change (checked each late update;
/// rebuilding reuses the mesh's storage).
#include <cstdint>
#include <memory>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/render/mesh.h"

namespace sm {

class MeshRenderer;
class Spline;

class CurveMesh final : public Component {
  SM_COMPONENT(CurveMesh, Component)
  static void Reflect(TypeBuilder<CurveMesh>& t);

  Ref<Spline> spline;                  ///< none: the spline on this object
  MeshKind sourceMesh = MeshKind::Box;  ///< the piece (a box is cut into `divisions` slices so that it can bend)
  Vec3 pieceScale{1, 0.1f, 1};          ///< the piece's size: width, thickness, length along the spline
  int divisions = 8;                    ///< slices of the box piece along its length (1..64)
  bool repeat = true;                   ///< false: one piece stretched over the whole spline

  /// Uses `mesh` as the piece instead of `sourceMesh` (nullptr returns to it); rebuilds at the next late update.
  void SetSourceMesh(std::shared_ptr<const Mesh> mesh);
  /// Bends the piece along the spline now. Does nothing without a spline of at least two nodes.
  void Rebuild();
  /// The bent mesh (empty before the first build).
  [[nodiscard]] const Mesh& mesh() const { return *bent_; }
  /// Pieces laid in the last build.
  [[nodiscard]] int pieceCount() const { return pieces_; }

  void Start() override;
  void LateUpdate() override;

 private:
  [[nodiscard]] Spline* ResolveSpline();
  [[nodiscard]] uint64_t NodesDigest(const Spline& s) const;
  std::shared_ptr<const Mesh> custom_;
  std::shared_ptr<Mesh> bent_ = std::make_shared<Mesh>();
  Mesh slab_;  // the sliced box piece
  int slabDivisions_ = 0;
  uint64_t builtDigest_ = 0;
  int pieces_ = 0;
};

}  // namespace sm
