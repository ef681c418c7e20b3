#pragma once
/// Materials: a shader name and named properties (colours, floats, vectors, textures with scale and offset).
///
/// Materials are shared assets held through std::shared_ptr: a renderer draws with a shared material until an
/// effect asks for the renderer's own copy (Renderer::material()). Property names are interned once into
/// small integer ids (PropertyToID) so that the backend reads them every frame without string work.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace sm {

/// Well-known property names used by the built-in shaders.
inline constexpr const char* BASE_COLOR = "_BaseColor";
inline constexpr const char* EMISSION_COLOR = "_EmissionColor";
inline constexpr const char* BASE_MAP = "_BaseMap";
inline constexpr const char* SMOOTHNESS = "_Smoothness";
inline constexpr const char* RIM = "_Rim";

enum class MaterialPropertyKind : uint8_t { Color, Float, Vector, Texture };

/// One named property. `value` holds the colour (r, g, b, a), the float (x) or the vector; textures use
/// `texture`, `scale` and `offset`.
struct MaterialProperty {
  int id = -1;
  MaterialPropertyKind kind = MaterialPropertyKind::Float;
  Vec4 value{0};
  std::string texture;  // texture asset name (empty: none)
  Vec2 scale{1, 1};
  Vec2 offset{0, 0};
};

/// The shader that a shader name from content or code is drawn with: the line material "Sprites/Default" is our
/// "Sprite" shader; every other name is itself.
[[nodiscard]] std::string CanonicalShaderName(std::string_view shader);

class Material {
 public:
  /// The id of a property name (interned process-wide; stable for the run). Main thread only.
  [[nodiscard]] static int PropertyToID(std::string_view name);
  /// The name of an interned id ("" for an unknown id).
  [[nodiscard]] static const std::string& PropertyName(int id);

  Material() = default;
  /// A material named `name` using `shader` ("Lit", "Unlit", "Glass", "Sprite"; see the backend).
  explicit Material(std::string name, std::string shader = "Lit");

  std::string name;
  std::string shader = "Lit";
  /// Draw order among transparent objects (higher later); opaque materials ignore it.
  int renderQueue = 0;

  /// A copy with " (Instance)" added to its name (what a renderer's own copy is made from).
  [[nodiscard]] std::shared_ptr<Material> Clone() const;
  /// Makes `into` what Clone() would return, in `into`'s storage (its version moves on).
  void CloneInto(Material& into) const;

  [[nodiscard]] bool HasProperty(int id) const { return Find(id) != nullptr; }
  [[nodiscard]] bool HasProperty(std::string_view name) const { return HasProperty(PropertyToID(name)); }

  /// The main colour ("_BaseColor"); white when the material has none.
  [[nodiscard]] Color color() const { return GetColor(mainColorId()); }
  void SetColor(const Color& c) { SetColor(mainColorId(), c); }

  /// Named colour; missing properties read as white (colours), 0 (floats), zero (vectors), (1,1)/(0,0)
  /// (textures).
  [[nodiscard]] Color GetColor(int id) const;
  [[nodiscard]] Color GetColor(std::string_view name) const { return GetColor(PropertyToID(name)); }
  void SetColor(int id, const Color& c);
  void SetColor(std::string_view name, const Color& c) { SetColor(PropertyToID(name), c); }

  [[nodiscard]] float GetFloat(int id) const;
  [[nodiscard]] float GetFloat(std::string_view name) const { return GetFloat(PropertyToID(name)); }
  void SetFloat(int id, float v);
  void SetFloat(std::string_view name, float v) { SetFloat(PropertyToID(name), v); }

  [[nodiscard]] Vec4 GetVector(int id) const;
  [[nodiscard]] Vec4 GetVector(std::string_view name) const { return GetVector(PropertyToID(name)); }
  void SetVector(int id, Vec4 v);
  void SetVector(std::string_view name, Vec4 v) { SetVector(PropertyToID(name), v); }

  /// Texture asset name of a texture property ("" when none).
  [[nodiscard]] const std::string& GetTexture(int id) const;
  void SetTexture(int id, std::string texture);
  void SetTexture(std::string_view name, std::string texture) {
    SetTexture(PropertyToID(name), std::move(texture));
  }
  [[nodiscard]] Vec2 GetTextureScale(int id) const;
  [[nodiscard]] Vec2 GetTextureScale(std::string_view name) const {
    return GetTextureScale(PropertyToID(name));
  }
  void SetTextureScale(int id, Vec2 s);
  void SetTextureScale(std::string_view name, Vec2 s) { SetTextureScale(PropertyToID(name), s); }
  [[nodiscard]] Vec2 GetTextureOffset(int id) const;
  [[nodiscard]] Vec2 GetTextureOffset(std::string_view name) const {
    return GetTextureOffset(PropertyToID(name));
  }
  void SetTextureOffset(int id, Vec2 o);
  void SetTextureOffset(std::string_view name, Vec2 o) { SetTextureOffset(PropertyToID(name), o); }
  /// The main texture's offset and scale ("_BaseMap").
  [[nodiscard]] Vec2 mainTextureOffset() const { return GetTextureOffset(mainTextureId()); }
  void SetMainTextureOffset(Vec2 o) { SetTextureOffset(mainTextureId(), o); }

  /// Sets this material's properties to the blend of `a` and `b` at `t` (clamped to 0..1): colours, floats
  /// and vectors present in both are interpolated; texture scale and offset too; a property only one of them
  /// has is taken from that one; texture names come from `a` below t = 1 and from `b` at 1. The shader and
  /// name stay.
  void Lerp(const Material& a, const Material& b, float t);

  /// Bumped by every change (backends re-read cached values when it moves).
  [[nodiscard]] uint32_t version() const { return version_; }
  [[nodiscard]] const std::vector<MaterialProperty>& properties() const { return props_; }
  /// Room for `count` properties, so that later writes and blends up to that many allocate nothing.
  void ReserveProperties(size_t count) { props_.reserve(count); }

 private:
  static int mainColorId();
  static int mainTextureId();
  [[nodiscard]] const MaterialProperty* Find(int id) const;
  MaterialProperty& Ensure(int id, MaterialPropertyKind kind);

  std::vector<MaterialProperty> props_;
  uint32_t version_ = 0;
};

}  // namespace sm
