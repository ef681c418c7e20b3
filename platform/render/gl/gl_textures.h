#pragma once
// Internal to the GL backend: GL copies of the texture library's images, uploaded on first use and again when an
// image's version moves. Needs a current GL context.
#include "platform/render/gl/gl_api.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace sm {
class TextureLibrary;
}

namespace sm::gl {

/// The next mip level of a `width` x `height` RGBA8 image (top row first or not, as long as both agree): each texel
/// the average of a 2 x 2 block, rounded pair by pair (across, then down), as a bilinear halving gives; a side of 1
/// stays 1. For even sides only: `width` and `height` are powers of two. Sets `outWidth`, `outHeight`.
void HalveRgba8(const std::vector<uint8_t>& src, int width, int height, std::vector<uint8_t>& dst, int& outWidth,
                int& outHeight);

class TextureCache {
 public:
  /// Makes the 1x1 white texture drawn where a material has no image.
  void Init();
  /// Deletes every GL texture.
  void Release();
  /// The GL texture of the named image (repeat wrap, mipmapped); white for "" or an image that cannot be decoded.
  [[nodiscard]] GLuint Get(TextureLibrary& library, const std::string& name);
  [[nodiscard]] GLuint white() const { return white_; }

 private:
  struct Entry {
    GLuint id = 0;
    uint32_t version = 0;
  };
  std::unordered_map<std::string, Entry> entries_;
  GLuint white_ = 0;
};

}  // namespace sm::gl
