#include "platform/render/gl/gl_textures.h"

#include <cstring>
#include <vector>

#include "platform/render/texture.h"

namespace sm::gl {

namespace {

bool PowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

}  // namespace

void HalveRgba8(const std::vector<uint8_t>& src, int width, int height, std::vector<uint8_t>& dst, int& outWidth,
                int& outHeight) {
  outWidth = width > 1 ? width / 2 : 1;
  outHeight = height > 1 ? height / 2 : 1;
  dst.resize(size_t(outWidth) * size_t(outHeight) * 4);
  auto at = [&](int x, int y, int k) { return int(src[(size_t(y) * size_t(width) + size_t(x)) * 4 + size_t(k)]); };
  for (int y = 0; y < outHeight; ++y) {
    int y0 = height > 1 ? 2 * y : 0, y1 = height > 1 ? 2 * y + 1 : 0;
    for (int x = 0; x < outWidth; ++x) {
      int x0 = width > 1 ? 2 * x : 0, x1 = width > 1 ? 2 * x + 1 : 0;
      for (int k = 0; k < 4; ++k) {
        int top = (at(x0, y0, k) + at(x1, y0, k) + 1) / 2;
        int bottom = (at(x0, y1, k) + at(x1, y1, k) + 1) / 2;
        dst[(size_t(y) * size_t(outWidth) + size_t(x)) * 4 + size_t(k)] = uint8_t((top + bottom + 1) / 2);
      }
    }
  }
}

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
  if (!PowerOfTwo(t->width) || !PowerOfTwo(t->height)) {
    glGenerateMipmap(GL_TEXTURE_2D);
    return e.id;
  }
  // Power-of-two images get their levels made here: a software driver makes glGenerateMipmap's levels by blits
  // with shaders it compiles on first use, which costs the first frame that shows a texture tens of milliseconds.
  // Halving by exact pairs is what the driver's bilinear halving gives for these sizes.
  std::vector<uint8_t> next;
  int w = t->width, h = t->height;
  for (int level = 1; w > 1 || h > 1; ++level) {
    int nw = 0, nh = 0;
    HalveRgba8(flipped, w, h, next, nw, nh);
    flipped.swap(next);
    w = nw;
    h = nh;
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  }
  return e.id;
}

}  // namespace sm::gl
