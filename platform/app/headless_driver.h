#pragma once
/// The headless frame loop: steps a world at a fixed frame time as fast as possible (tests, bots, servers),
/// with an optional off-screen GL context (SDL's offscreen video driver unless SDL_VIDEODRIVER says
/// otherwise) for screenshots.
#include <functional>
#include <string>
#include <vector>

#include "platform/app/driver_settings.h"

namespace sm {

class World;

class HeadlessDriver {
 public:
  explicit HeadlessDriver(DriverSettings settings) : settings_(std::move(settings)) {}

  /// Called after every frame with the world and the number of frames run so far.
  void SetFrameCallback(std::function<void(World&, int64_t)> f) { onFrame_ = std::move(f); }

  /// Runs until `frames` frames have run, Application::Quit() is called, or the screenshot is written.
  /// Without a frame limit and without a screenshot it runs until Quit(). Returns 0, or 1 when GL or the
  /// screenshot failed (error() says why).
  int Run(World& world);
  [[nodiscard]] const std::string& error() const { return error_; }
  /// The last frame drawn (RGBA, top row first) when GL was used; empty otherwise.
  [[nodiscard]] const std::vector<uint8_t>& lastFrame() const { return pixels_; }
  [[nodiscard]] int lastFrameWidth() const { return pixelsW_; }
  [[nodiscard]] int lastFrameHeight() const { return pixelsH_; }

 private:
  DriverSettings settings_;
  std::function<void(World&, int64_t)> onFrame_;
  std::string error_;
  std::vector<uint8_t> pixels_;
  int pixelsW_ = 0, pixelsH_ = 0;
};

/// Registers the render types, loads contentDir/materials.json when present and not loaded yet (errors logged), and
/// sizes the world's screen. Both drivers call it; tools that drive a world themselves may too.
void PrepareWorldForDriver(World& world, const DriverSettings& settings, int screenWidth, int screenHeight);

}  // namespace sm
