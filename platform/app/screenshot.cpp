/*
 * Checks that a frame holds enough pixels, makes the target folder and has stb_image_write encode
 * the PNG, giving failures back as text.
 */
#include "platform/app/screenshot.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "platform/core/log.h"

namespace sm {

bool WritePng(const std::filesystem::path& path, const std::vector<uint8_t>& rgba, int width, int height,
              std::string& error) {
  // Four bytes a pixel: a 2 x 3 frame needs at least 24.
  if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) {
    error = Str("app: screenshot '", path.string(), "': no frame to write");
    return false;
  }
  std::error_code ec;
  // A folder that cannot be made surfaces as a failed write below.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  if (!stbi_write_png(path.string().c_str(), width, height, 4, rgba.data(), width * 4)) {
    error = Str("app: screenshot '", path.string(), "' cannot be written");
    return false;
  }
  return true;
}

}  // namespace sm
