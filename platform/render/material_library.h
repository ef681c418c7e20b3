#pragma once
/// The world's material library (shared material assets by name) and the field type that names one.
///
/// Content names materials: a renderer's `material` field is a record {"name": "Ball1"} that resolves, on
/// first use, to the library's material of that name. The library is filled from a material file
/// (content/materials.json):
///
///   { "materials": [
///       { "name": "Ball1", "shader": "Lit", "renderQueue": 0,
///         "colors":   { "_BaseColor": "#4FC3F7", "_EmissionColor": [0, 0, 0, 1] },
///         "floats":   { "_Smoothness": 0.85 },
///         "vectors":  { "_Wind": [1, 0, 0, 0] },
///         "textures": { "_BaseMap": { "texture": "", "scale": [1, 1], "offset": [0, 0] } } } ] }
///
/// Colours are "#RRGGBB", "#RRGGBBAA" or 3/4 numbers; vectors 2 to 4 numbers; "shader" defaults to "Lit";
/// `//` and `/* */` comments are allowed as in scene files. Code may also Add() materials.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/result.h"
#include "platform/core/system.h"
#include "platform/core/type_registry.h"
#include "platform/render/material.h"

namespace sm {

class World;

class MaterialLibrary final : public WorldSystem {
 public:
  explicit MaterialLibrary(World& world);
  /// The library of `world` (created on first use).
  [[nodiscard]] static MaterialLibrary& Of(World& world);

  /// Adds or replaces the material of the same name; a nameless material is refused (false, logged).
  bool Add(std::shared_ptr<Material> material);
  /// The material of that name, or nullptr.
  [[nodiscard]] std::shared_ptr<Material> Find(std::string_view name) const;
  /// The white "Lit" material used where none is set or a name is unknown. Never null.
  [[nodiscard]] const std::shared_ptr<Material>& Default() const { return default_; }
  [[nodiscard]] size_t size() const { return materials_.size(); }

  /// Loads every material of a material file. Texture names are paths relative to the file's folder; each must
  /// decode (the images go to the world's TextureLibrary). On error nothing is added and the error names the file,
  /// the JSON path and what was expected.
  [[nodiscard]] Result<void> LoadFile(const std::filesystem::path& path);
  /// The material file last loaded whole (empty before any): a driver preparing the world skips one already in.
  [[nodiscard]] const std::filesystem::path& loadedFile() const { return loadedFile_; }
  /// The same from text; `source` names it in errors. Texture names are checked for safety, not read.
  [[nodiscard]] Result<void> LoadJson(std::string_view text, std::string_view source);

 private:
  Result<void> Parse(std::string_view text, std::string_view source, const std::filesystem::path* textureRoot);

  World& world_;
  std::unordered_map<std::string, std::shared_ptr<Material>> materials_;
  std::shared_ptr<Material> default_;
  std::filesystem::path loadedFile_;
};

/// A field naming a shared material. `name` is what content sets; `asset` is the resolved material (copied by
/// cloning, so a clone draws with the same material as its original).
struct MaterialRef {
  std::string name;
  std::shared_ptr<Material> asset;

  static void Reflect(RecordBuilder<MaterialRef>& b) { b.Field<&MaterialRef::name>("name"); }

  /// The material, resolved through `world`'s library on first use; the library's default (logged once) when
  /// the name is unknown or empty. Never null.
  [[nodiscard]] const std::shared_ptr<Material>& Resolve(World& world);
  /// Points at `m` (nullptr clears) and takes its name.
  void Set(std::shared_ptr<Material> m);
};

/// Parses "#RRGGBB" / "#RRGGBBAA" into a colour; false for anything else.
[[nodiscard]] bool ParseHexColor(std::string_view text, Color& out);

}  // namespace sm
