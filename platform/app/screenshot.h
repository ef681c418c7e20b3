#pragma once
/// PNG screenshots of a frame.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sm {

/// Writes RGBA bytes (top row first) as a PNG; false with `error` naming the file when it cannot be written.
[[nodiscard]] bool WritePng(const std::filesystem::path& path, const std::vector<uint8_t>& rgba, int width,
                            int height, std::string& error);

}  // namespace sm
