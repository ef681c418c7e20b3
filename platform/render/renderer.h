#pragma once
/// Renderers: what draws a scene object with a material. MeshRenderer draws a built-in or custom mesh;
/// SpriteRenderer a flat tinted quad (square, rounded or round).
///
/// Shared versus own material: sharedMaterial() is the material the renderer draws with, normally a library
/// asset shared with other renderers. material() gives the renderer its own copy on first call (made from the
/// shared one) and from then on draws with it, so effects never change what other renderers show. Cloning an
/// object keeps the material its renderer draws with; a clone makes its own copy again on its first
/// material() call.
#include <memory>

#include "platform/core/component.h"
#include "platform/render/material_library.h"
#include "platform/render/mesh.h"

namespace sm {

enum class RendererKind : uint8_t { Mesh, Sprite, SoftMesh };

class Renderer : public Component {
  SM_COMPONENT(Renderer, Component)
  static void Reflect(TypeBuilder<Renderer>& t);

  MaterialRef materialRef;  // content: "material": {"name": "..."}
  bool castShadows = true;  // draws a soft blob shadow on the shadow plane (see RenderSettings)
  int sortingOrder = 0;     // among transparent renderers: higher draws later (on top)

  /// The material drawn with (the library's default when none is set). Never null.
  [[nodiscard]] const std::shared_ptr<Material>& sharedMaterial();
  /// Replaces the drawn material; a previous own copy is dropped.
  void SetSharedMaterial(std::shared_ptr<Material> m);
  /// The renderer's own copy, made from the shared material on first call. Never null.
  [[nodiscard]] const std::shared_ptr<Material>& material();
  /// True once material() has made the own copy (and until SetSharedMaterial).
  [[nodiscard]] bool hasOwnMaterial() const { return ownsMaterial_; }
  /// Shadow casting on or off (the game's DisableShadow uses it).
  void SetShadowCasting(bool on) { castShadows = on; }

  [[nodiscard]] RendererKind kind() const { return kind_; }

  /// Draws the shared material again: a clone reused by World::Spawn has the original's material field back and must
  /// not take it for its own copy.
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  /// Makes the own copy that material() would make (kept aside: the shared material is still drawn), with room for
  /// a blend's properties, so that the first material() of a prefilled clone only refills it.
  void Preallocate() override;

 protected:
  explicit Renderer(RendererKind kind) : kind_(kind) {}

 private:
  RendererKind kind_;
  bool ownsMaterial_ = false;
  std::shared_ptr<Material> ownCopy_;  // the last own copy, refilled by the next material() once nothing draws it
};

class MeshRenderer final : public Renderer {
  SM_COMPONENT(MeshRenderer, Renderer)
  static void Reflect(TypeBuilder<MeshRenderer>& t);

  MeshRenderer() : Renderer(RendererKind::Mesh) {}

  MeshKind mesh = MeshKind::Sphere;  // built-in mesh; ignored while a custom mesh is set
  bool transparent = false;          // drawn after opaque objects, back to front, blended (glass)

  /// Draws `m` instead of the built-in mesh (nullptr returns to `mesh`).
  void SetCustomMesh(std::shared_ptr<const Mesh> m) { custom_ = std::move(m); }
  /// The mesh drawn, or nullptr for MeshKind::None without a custom mesh.
  [[nodiscard]] const Mesh* meshData() const { return custom_ ? custom_.get() : SharedMesh(mesh); }

 private:
  std::shared_ptr<const Mesh> custom_;
};

/// How a sprite's quad is cut: a plain rectangle, a rounded rectangle or a circle (ellipse).
enum class SpriteShape : uint8_t { Square, RoundedRect, Circle };
template <>
struct EnumNames<SpriteShape> {
  static constexpr EnumItem items[] = {{"Square", 0}, {"RoundedRect", 1}, {"Circle", 2}};
  static constexpr bool flags = false;
};

class SpriteRenderer final : public Renderer {
  SM_COMPONENT(SpriteRenderer, Renderer)
  static void Reflect(TypeBuilder<SpriteRenderer>& t);

  SpriteRenderer() : Renderer(RendererKind::Sprite) {}

  Color color = Color::White();  // multiplied with the material's main colour
  Vec2 size{1, 1};               // world units, in the object's xy plane
  SpriteShape shape = SpriteShape::Square;
  float cornerRadius = 0.1f;  // world units (RoundedRect)
};

}  // namespace sm
