#pragma once
/// A renderer whose mesh follows a soft body's surface particles.
///
/// The drawn surface is a smooth sphere mesh bound once to the particles: each vertex takes the four
/// particles nearest to its direction in the body's rest shape and, every update, sits along their weighted
/// mean direction from the centre at their weighted mean distance. The result is a smooth blob that squashes
/// and rolls with the body, whatever the particle count. Positions are world space (the object's transform is
/// not applied).
#include <span>
#include <vector>

#include "platform/render/renderer.h"

namespace sm {

class SoftMeshRenderer final : public Renderer {
  SM_COMPONENT(SoftMeshRenderer, Renderer)
  static void Reflect(TypeBuilder<SoftMeshRenderer>& t);

  SoftMeshRenderer() : Renderer(RendererKind::SoftMesh) {}

  int segments = 32;  // drawn sphere: vertices around (at least 6)
  int rings = 20;     // drawn sphere: vertices from pole to pole (at least 4)
  float inflate = 0;  // world units added outward (a particle's radius, so the skin covers the particles)

  /// Optional: the particles' rest offsets in the body's frame, used to bind vertices to particles. Without
  /// it the first SetSurface binds by the particles' directions at that moment. Rebinds on the next
  /// SetSurface.
  void SetRestShape(std::span<const Vec3> restOffsets);
  /// Moves the surface: world positions of the body's surface particles (index for index the same every call)
  /// and the body's centre. A different particle count rebinds. Allocates only when binding. Cheap: the particles
  /// are copied and the mesh is rebuilt only when someone reads it (a headless run never does).
  void SetSurface(std::span<const Vec3> particles, Vec3 centre);

  /// The current surface in world space (empty before the first SetSurface).
  [[nodiscard]] const Mesh& surface() const {
    if (dirty_) Rebuild();
    return mesh_;
  }
  [[nodiscard]] bool hasSurface() const { return !mesh_.positions.empty(); }
  [[nodiscard]] Vec3 centre() const { return centre_; }
  /// Mean distance of the surface from the centre (for blob shadows and culling).
  [[nodiscard]] float meanRadius() const {
    if (dirty_) Rebuild();
    return meanRadius_;
  }

 private:
  static constexpr int K = 4;
  void Bind(std::span<const Vec3> particles, Vec3 centre);
  void Rebuild() const;

  mutable Mesh mesh_;
  std::vector<Vec3> particles_;      // the last SetSurface's particles
  mutable bool dirty_ = false;       // particles_ not yet turned into mesh_
  std::vector<Vec3> unitDirs_;       // rest direction of each drawn vertex
  std::vector<Vec3> rest_;           // rest offsets given by SetRestShape
  std::vector<uint32_t> bindIndex_;  // K per vertex
  std::vector<float> bindWeight_;    // K per vertex, summing to 1
  std::vector<uint32_t> weld_;       // first vertex at the same place (seams and poles)
  size_t boundCount_ = 0;
  bool needsBind_ = true;
  Vec3 centre_{0};
  mutable float meanRadius_ = 0;
};

}  // namespace sm
