#include "platform/render/gl/gl_textures.h"

#include <cstring>
#include <vector>

#include "platform/render/texture.h"

namespace sm::gl {

void TextureCache::Init() {
  const uint8_t px[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
}

void TextureCache::Release() {
  for (auto& [name, e] : entries_) glDeleteTextures(1, &e.id);
  entries_.clear();
  glDeleteTextures(1, &white_);
  white_ = 0;
}

GLuint TextureCache::Get(TextureLibrary& library, const std::string& name) {
  if (name.empty()) return white_;
  const TextureData* t = library.Find(name);
  if (!t || t->width <= 0 || t->height <= 0) return white_;
  auto it = entries_.find(name);
  if (it == entries_.end()) it = entries_.emplace(name, Entry{}).first;
  Entry& e = it->second;
  if (e.id != 0 && e.version == t->version) return e.id;
  if (e.id == 0) glGenTextures(1, &e.id);
  e.version = t->version;
  // Images start at the top row, GL textures at the bottom one: uv (0, 0) is the image's lower left corner.
  size_t row = size_t(t->width) * 4;
  std::vector<uint8_t> flipped(t->rgba.size());
  for (int y = 0; y < t->height; ++y)
    std::memcpy(flipped.data() + size_t(y) * row, t->rgba.data() + size_t(t->height - 1 - y) * row, row);
  glBindTexture(GL_TEXTURE_2D, e.id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  return e.id;
}

}  // namespace sm::gl
