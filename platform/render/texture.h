#pragma once
/// Textures: PNG images decoded into RGBA8 (stb_image) and the world's texture library, which finds them by asset
/// name.
///
/// A material's texture property names an image by its path relative to the content folder
/// ("textures/belt.png"). The library decodes each name once, on first use, and keeps the pixels for the run;
/// backends upload them when `version` moves. Names are refused when they could leave the content folder
/// (absolute paths, ".."), so content can only ever show its own images.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/system.h"

namespace sm {

class World;

/// One decoded image: rows from the top, four bytes (r, g, b, a) per pixel.
struct TextureData {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  uint32_t version = 1;  ///< bumped by whoever rewrites the pixels
};

/// Decodes the PNG (or any image stb_image reads) at `path` into `out`. On failure `out` is left as it was and
/// `error` says what went wrong ("cannot be read", "is not an image: ...").
[[nodiscard]] bool LoadTextureFile(const std::filesystem::path& path, TextureData& out, std::string& error);

/// True when `name` is a relative path that stays inside the folder it is resolved against (no "..", no root).
[[nodiscard]] bool IsSafeAssetPath(std::string_view name);

class TextureLibrary final : public WorldSystem {
 public:
  explicit TextureLibrary(World& world);
  /// The library of `world` (created on first use).
  [[nodiscard]] static TextureLibrary& Of(World& world);

  /// The folder texture names are resolved against (the content folder). Changing it forgets failed names.
  void SetRoot(std::filesystem::path dir);
  [[nodiscard]] const std::filesystem::path& root() const { return root_; }

  /// Decodes the named texture now (or finds it already decoded). On failure `error` names the file and why.
  [[nodiscard]] bool Load(const std::string& name, std::string& error);
  /// The named texture, decoded on first use; nullptr for "" and for a name that cannot be decoded (logged once
  /// per name). The pointer stays valid for the library's life. Main thread only.
  [[nodiscard]] const TextureData* Find(const std::string& name);
  /// Adds or replaces a texture made in code under `name`.
  void Add(const std::string& name, TextureData texture);

 private:
  std::filesystem::path root_;
  std::unordered_map<std::string, TextureData> textures_;
  std::unordered_map<std::string, bool> failed_;  // names already reported
};

}  // namespace sm
