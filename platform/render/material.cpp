/*
 * Stores material properties in a small list searched by integer id, with names turned into ids by
 * one process-wide table. Setters go through Ensure, which finds or adds the property and bumps
 * the version; getters go through Find and fall back to a default. Cloning and blending work on
 * whole property lists and leave the name table alone.
 */
#include "platform/render/material.h"

#include <unordered_map>

namespace sm {
namespace {

// An id is the index of its name in names, and ids maps the other way; entries are never removed,
// so ids stay valid.
struct Interned {
  std::unordered_map<std::string, int> ids;
  std::vector<std::string> names;
};

Interned& Table() {
  static Interned t;
  return t;
}

Vec4 DefaultValue(MaterialPropertyKind kind) {
  return kind == MaterialPropertyKind::Color ? Vec4(1) : Vec4(0);
}

}  // namespace

int Material::PropertyToID(std::string_view name) {
  Interned& t = Table();
  std::string key(name);
  auto it = t.ids.find(key);
  if (it != t.ids.end()) return it->second;
  // The id is the size before the push: the first name gets 0, the second 1.
  int id = int(t.names.size());
  t.names.push_back(key);
  t.ids.emplace(std::move(key), id);
  return id;
}

const std::string& Material::PropertyName(int id) {
  static const std::string empty;
  Interned& t = Table();
  // The reference points into the table's vector, so copy the string if it must outlive later
  // interning.
  return id >= 0 && size_t(id) < t.names.size() ? t.names[size_t(id)] : empty;
}

int Material::mainColorId() {
  // The static keeps the id after the first call, saving the string lookup on later ones.
  static const int id = PropertyToID(BASE_COLOR);
  return id;
}

int Material::mainTextureId() {
  static const int id = PropertyToID(BASE_MAP);
  return id;
}

std::string CanonicalShaderName(std::string_view shader) {
  if (shader == "Sprites/Default") return "Sprite";
  return std::string(shader);
}

// The shader name is mapped here only; a later assignment to the public shader field is stored as
// given.
Material::Material(std::string name_, std::string shader_)
    : name(std::move(name_)), shader(CanonicalShaderName(shader_)) {}

std::shared_ptr<Material> Material::Clone() const {
  auto m = std::make_shared<Material>(*this);
  m->name = name + " (Instance)";
  // The copy is a new object, so its version count starts afresh.
  m->version_ = 0;
  return m;
}

void Material::CloneInto(Material& into) const {
  // Copying onto itself would only add another suffix to the name.
  if (&into == this) return;
  into.name.assign(name).append(" (Instance)");
  into.shader = shader;
  into.renderQueue = renderQueue;
  into.props_ = props_;
  // Moves on rather than resetting, since a reader may have cached values under the old number of
  // this same object.
  ++into.version_;
}

const MaterialProperty* Material::Find(int id) const {
  for (const auto& p : props_)
    if (p.id == id) return &p;
  return nullptr;
}

// The returned reference is for immediate use: adding another property can move the list's
// storage.
MaterialProperty& Material::Ensure(int id, MaterialPropertyKind kind) {
  // Counts every write, even one that stores the value already there.
  ++version_;
  for (auto& p : props_)
    if (p.id == id) {
      // A property keeps one kind; writing another kind re-types it (the last writer wins, like a shader
      // edit).
      if (p.kind != kind) {
        p.kind = kind;
        // Only value is reset; texture, scale and offset keep what they held.
        p.value = DefaultValue(kind);
      }
      return p;
    }
  MaterialProperty p;
  p.id = id;
  p.kind = kind;
  p.value = DefaultValue(kind);
  props_.push_back(std::move(p));
  return props_.back();
}

Color Material::GetColor(int id) const {
  const MaterialProperty* p = Find(id);
  // A property stored under another kind reads as missing, here and in the other getters.
  return p && p->kind == MaterialPropertyKind::Color ? Color::FromVec4(p->value) : Color::White();
}

void Material::SetColor(int id, const Color& c) {
  Ensure(id, MaterialPropertyKind::Color).value = c.ToVec4();
}

float Material::GetFloat(int id) const {
  const MaterialProperty* p = Find(id);
  return p && p->kind == MaterialPropertyKind::Float ? p->value.x : 0.0f;
}

void Material::SetFloat(int id, float v) { Ensure(id, MaterialPropertyKind::Float).value = Vec4(v, 0, 0, 0); }

Vec4 Material::GetVector(int id) const {
  const MaterialProperty* p = Find(id);
  return p && p->kind == MaterialPropertyKind::Vector ? p->value : Vec4(0);
}

void Material::SetVector(int id, Vec4 v) { Ensure(id, MaterialPropertyKind::Vector).value = v; }

const std::string& Material::GetTexture(int id) const {
  static const std::string none;
  const MaterialProperty* p = Find(id);
  return p && p->kind == MaterialPropertyKind::Texture ? p->texture : none;
}

void Material::SetTexture(int id, std::string texture) {
  Ensure(id, MaterialPropertyKind::Texture).texture = std::move(texture);
}

Vec2 Material::GetTextureScale(int id) const {
  const MaterialProperty* p = Find(id);
  return p && p->kind == MaterialPropertyKind::Texture ? p->scale : Vec2(1, 1);
}

void Material::SetTextureScale(int id, Vec2 s) { Ensure(id, MaterialPropertyKind::Texture).scale = s; }

Vec2 Material::GetTextureOffset(int id) const {
  const MaterialProperty* p = Find(id);
  return p && p->kind == MaterialPropertyKind::Texture ? p->offset : Vec2(0, 0);
}

void Material::SetTextureOffset(int id, Vec2 o) { Ensure(id, MaterialPropertyKind::Texture).offset = o; }

void Material::Lerp(const Material& a, const Material& b, float t) {
  t = math::Clamp01(t);
  // `a` or `b` may be this very material: then the blend is built in a scratch list. Otherwise the property
  // list is refilled in place, which keeps its capacity (a blend tween runs this every frame).
  std::vector<MaterialProperty> scratch;
  // Clearing props_ would wipe out a source when this material is also an input.
  bool aliased = this == &a || this == &b;
  std::vector<MaterialProperty>& out = aliased ? scratch : props_;
  out.clear();
  for (const auto& pa : a.props_) {
    out.push_back(pa);
    MaterialProperty& r = out.back();
    const MaterialProperty* pb = b.Find(pa.id);
    // Example: floats 2 and 6 at t = 0.25 give 3. If the kinds differ, the property from a stays
    // unchanged at every t.
    if (pb && pb->kind == pa.kind) {
      r.value = glm::mix(pa.value, pb->value, t);
      if (pa.kind == MaterialPropertyKind::Texture) {
        r.scale = glm::mix(pa.scale, pb->scale, t);
        r.offset = glm::mix(pa.offset, pb->offset, t);
        // Names can't be mixed, so the texture switches at the very end.
        if (t >= 1.0f) r.texture = pb->texture;
      }
    }
  }
  // Properties found only in b follow those of a, at full value even when t is 0.
  for (const auto& pb : b.props_)
    if (!a.Find(pb.id)) out.push_back(pb);
  if (aliased) props_ = std::move(scratch);
  ++version_;
}

}  // namespace sm
