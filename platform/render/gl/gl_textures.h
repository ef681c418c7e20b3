#pragma once
// Internal to the GL backend: GL copies of the texture library's images, uploaded on first use and again when an
// image's version moves. Needs a current GL context.
#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

namespace sm {
class TextureLibrary;
}

namespace sm::gl {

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
