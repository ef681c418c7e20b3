#pragma once
/// Deformable meshes: a source mesh, a CPU-deformed copy of it that the object's MeshRenderer draws, and the
/// stack of deformers (deformer.h) applied to it in order.
///
/// A pass copies the source positions, runs each enabled deformer in its own frame, then recomputes the normals
/// (smooth across seams where the source was smooth, hard where it had hard edges) and bumps the copy's version,
/// which makes the backend upload it again. The Deformable runs a pass in LateUpdate (after the tweens of the
/// frame) only when something it depends on changed: a deformer's parameters, the set of deformers, or where a
/// deformer object stands relative to the mesh. Passes run on the main thread when they are asked for; once
/// the arrays have grown a pass allocates nothing.
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/render/mesh.h"

namespace sm {

class Deformer;
class MeshRenderer;

/// The source mesh and its deformed copy, without a scene (the Deformable drives one; benches use it bare).
class DeformableMesh {
 public:
  /// Takes `source` (its normals decide which coincident vertices share a normal) and makes the copy.
  void SetSource(Mesh source);
  [[nodiscard]] const Mesh& source() const { return source_; }
  /// The deformed copy; shared with the renderer that draws it. Never null after SetSource.
  [[nodiscard]] const std::shared_ptr<Mesh>& mesh() const { return mesh_; }

  /// Starts a pass: the copy's positions become the source's.
  void Begin();
  /// Runs `d` on the copy. `toDeformer` maps mesh space into the deformer's frame and `fromDeformer` back;
  /// nullptr for both when the frames coincide.
  void Apply(const Deformer& d, const Mat4* toDeformer, const Mat4* fromDeformer);
  /// Ends a pass: normals recomputed, version bumped.
  void End();

 private:
  Mesh source_;
  std::shared_ptr<Mesh> mesh_;
  std::vector<uint32_t> weld_;    // per vertex: the first vertex at the same place with the same source normal
  std::vector<uint32_t> welded_;  // the triangles with their corners mapped through weld_
  std::vector<Vec3> sums_;
};

/// The shape a Deformable starts from.
enum class DeformSource : uint8_t { Renderer, Plane, Box, Cylinder, Sphere };
template <>
struct EnumNames<DeformSource> {
  static constexpr EnumItem items[] = {{"Renderer", 0}, {"Plane", 1}, {"Box", 2}, {"Cylinder", 3}, {"Sphere", 4}};
  static constexpr bool flags = false;
};

class Deformable final : public Component {
  SM_COMPONENT(Deformable, Component)
  static void Reflect(TypeBuilder<Deformable>& t);

  /// Renderer: the MeshRenderer's built-in mesh as it is; the others a subdivided mesh of `size` made here.
  /// Changing these three rebuilds the source before the next pass.
  DeformSource source = DeformSource::Renderer;
  Vec3 size{1, 1, 1};  ///< world units: box edges; plane x and z; cylinder and sphere diameter (x) and height (y)
  int segments = 16;   ///< per edge (box, plane), along the height (cylinder; 32 around), rings (sphere; 2× around)
  std::vector<Ref<Deformer>> deformers;  ///< applied in order; empty: the deformers on this object, in order

  void Awake() override;
  void LateUpdate() override;

  /// Finishes deformation work still pending (passes run when asked, so none is ever left half done).
  void Complete();
  /// Runs a pass now with the deformers' current parameters.
  void ForceImmediateUpdate();
  /// Gathers the deformers and their frames for the next pass.
  void PrepareDeformation();
  /// Makes the next LateUpdate run a pass even when nothing changed.
  void ScheduleDeformation() { scheduled_ = true; }

  [[nodiscard]] const DeformableMesh& deformable() const { return data_; }
  /// Passes run so far.
  [[nodiscard]] int passCount() const { return passes_; }

 private:
  void Build();
  /// Builds the source again when `source`, `size` or `segments` changed since the last build.
  void EnsureBuilt();
  void RunPass();

  DeformableMesh data_;
  Ref<MeshRenderer> renderer_;
  std::vector<Deformer*> active_;
  std::vector<Mat4> frames_;  // per active deformer: to its frame, then back (two entries), or none
  std::vector<uint8_t> ownFrame_;
  std::vector<float> state_, lastState_;
  bool built_ = false;
  DeformSource builtSource_ = DeformSource::Renderer;
  Vec3 builtSize_{0};
  int builtSegments_ = 0;
  bool scheduled_ = true;
  int passes_ = 0;
};

}  // namespace sm
