#pragma once
// A tiny headless world for behaviour tests: in-memory settings, fixed seed, stepped frame by frame.
#include <filesystem>
#include <string>

#include "platform/core/world.h"

namespace sm::test {

inline WorldSettings Headless(std::vector<SceneDef> build = {}) {
  WorldSettings s;
  s.buildList = std::move(build);
  s.inMemorySettings = true;
  s.seed = 1234;
  return s;
}

/// Steps `frames` frames of `dt` seconds.
inline void Run(World& w, int frames, float dt = 1.0f / 60.0f) {
  for (int i = 0; i < frames; ++i) w.Step(dt);
}

/// A fresh, empty temporary folder removed at the end of the test.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "sm-test-XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace sm::test
