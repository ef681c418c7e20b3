/*
 * Reads image files into RGBA pixels and caches them by name for a world. Find is the forgiving
 * way in: it looks in the cache, then among known failures, and only then calls Load, which checks
 * the path and decodes the file under the root. Add puts pixels made in code into the same cache,
 * so both kinds are found alike.
 */
#include "platform/render/texture.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/core/log.h"
#include "platform/core/world.h"

// Our own private copy of the decoder: static, so it cannot clash with another translation unit that also
// compiles stb_image (the screenshot tests do).
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace sm {

bool LoadTextureFile(const std::filesystem::path& path, TextureData& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = Str(path.generic_string(), ": cannot be read");
    return false;
  }
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty()) {
    error = Str(path.generic_string(), ": is not an image (the file is empty)");
    return false;
  }
  // The decoder takes the length as an int, so a larger size would not survive the cast below.
  if (bytes.size() > size_t(INT32_MAX)) {
    error = Str(path.generic_string(), ": is too large to be a texture");
    return false;
  }
  int w = 0, h = 0, n = 0;
  // The final 4 asks for four channels whatever the file holds, so the buffer is w * h * 4 bytes
  // even when n comes back as 3.
  unsigned char* px = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &n, 4);
  if (!px) {
    error = Str(path.generic_string(), ": is not an image (", stbi_failure_reason(), ")");
    return false;
  }
  TextureData t;
  t.width = w;
  t.height = h;
  t.rgba.assign(px, px + size_t(w) * size_t(h) * 4);
  stbi_image_free(px);
  // The result is built aside and moved in last, so failures leave `out` untouched. Counting on
  // from the old version, 1 to 2 for a fresh one, marks a reload as changed.
  t.version = out.version + 1;
  out = std::move(t);
  return true;
}

bool IsSafeAssetPath(std::string_view name) {
  if (name.empty()) return false;
  std::filesystem::path p(name);
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  // Whole path parts are compared, so "a..b.png" passes while "a/../b.png" is refused.
  for (const auto& part : p)
    if (part == "..") return false;
  return name.find('\\') == std::string_view::npos;
}

TextureLibrary::TextureLibrary(World&) {}

TextureLibrary& TextureLibrary::Of(World& world) { return world.GetSystem<TextureLibrary>(); }

void TextureLibrary::SetRoot(std::filesystem::path dir) {
  root_ = std::move(dir);
  // A name that failed under the old root may exist under the new one. Textures already decoded
  // stay.
  failed_.clear();
}

bool TextureLibrary::Load(const std::string& name, std::string& error) {
  // Cached names return before the path check, so a texture given to Add may have a name that is
  // no valid path.
  if (textures_.count(name)) return true;
  if (!IsSafeAssetPath(name)) {
    error = Str("texture '", name, "': expected a path inside the content folder (relative, without '..')");
    return false;
  }
  TextureData t;
  if (!LoadTextureFile(root_ / name, t, error)) return false;
  textures_.emplace(name, std::move(t));
  return true;
}

const TextureData* TextureLibrary::Find(const std::string& name) {
  if (name.empty()) return nullptr;
  if (auto it = textures_.find(name); it != textures_.end()) return &it->second;
  if (failed_.count(name)) return nullptr;
  std::string error;
  if (Load(name, error)) return &textures_.find(name)->second;
  // Remembering the failure keeps later calls from reading the disk and logging again.
  failed_.emplace(name, true);
  LogError("render", Str(error, "; drawn untextured"));
  return nullptr;
}

void TextureLibrary::Add(const std::string& name, TextureData texture) {
  // A replacement continues the stored count, 3 becoming 4, whatever version it arrived with.
  // Assigning into the existing entry also keeps pointers from Find valid.
  if (auto it = textures_.find(name); it != textures_.end()) texture.version = it->second.version + 1;
  textures_[name] = std::move(texture);
  failed_.erase(name);
}

}  // namespace sm
