#pragma once
/// A renderer whose mesh follows a soft body's surface particles.
///
/// The drawn surface is a smooth sphere mesh bound once to the particles: each vertex takes the four
/// particles nearest to its direction in the body's rest shape and, every update, sits along their weighted
/// mean direction from the centre at their weighted mean distance. The result is a smooth blob that squashes
/// and rolls with the body, whatever the particle count. Positions are world space (the object's transform is
/// not applied). A binding to a rest shape is shared by every renderer of the same look (skin_binding.h).
#include <memory>
#include <span>
#include <vector>

#include "platform/render/renderer.h"

namespace sm {

struct SkinBinding;

class SoftMeshRenderer final : public Renderer {
  SM_COMPONENT(SoftMeshRenderer, Renderer)
  static void Reflect(TypeBuilder<SoftMeshRenderer>& t);

  SoftMeshRenderer() : Renderer(RendererKind::SoftMesh) {}

  int segments = 32;  // drawn sphere: vertices around (at least 6)
  int rings = 20;     // drawn sphere: vertices from pole to pole (at least 4)
  float inflate = 0;  // world units added outward (a particle's radius, so the skin covers the particles)

  /// Optional: the particles' rest offsets in the body's frame, used to bind vertices to particles; binds at once
  /// (to the world's shared binding of this look, see SkinBindings), so call it where allocating is fine: Awake or
  /// Preallocate. The same shape again keeps the binding. Without it the first SetSurface binds by the particles'
  /// directions at that moment.
  void SetRestShape(std::span<const Vec3> restOffsets);
  /// Moves the surface: world positions of the body's surface particles (index for index the same every call)
  /// and the body's centre. A particle count other than the bound one rebinds (by the particles' directions).
  /// Allocates only when binding. Cheap: the particles are copied and the mesh is rebuilt only when someone reads
  /// it (a headless run never does).
  void SetSurface(std::span<const Vec3> particles, Vec3 centre);

  /// The current surface in world space (empty before the first SetSurface).
  [[nodiscard]] const Mesh& surface() const {
    if (dirty_) Rebuild();
    return mesh_;
  }
  /// SetSurface has been called (on this renderer, in any earlier life of a pooled one too).
  [[nodiscard]] bool hasSurface() const { return surfaced_; }
  [[nodiscard]] Vec3 centre() const { return centre_; }
  /// Mean distance of the surface from the centre (for blob shadows and culling).
  [[nodiscard]] float meanRadius() const {
    if (dirty_) Rebuild();
    return meanRadius_;
  }

 private:
  /// Takes `binding` as this renderer's: its own copy of the sphere to move, room for the particles.
  void Use(std::shared_ptr<const SkinBinding> binding);
  void Rebuild() const;

  mutable Mesh mesh_;
  std::vector<Vec3> particles_;      // the last SetSurface's particles
  mutable bool dirty_ = false;       // particles_ not yet turned into mesh_
  std::vector<Vec3> rest_;           // rest offsets given by SetRestShape
  std::shared_ptr<const SkinBinding> binding_;  // null until bound
  bool needsBind_ = true;
  bool surfaced_ = false;
  Vec3 centre_{0};
  mutable float meanRadius_ = 0;
};

}  // namespace sm
