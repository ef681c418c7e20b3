#pragma once
/// The windowed frame loop: an SDL window with a GL context, SDL events fed into the input model (mouse,
/// touch, keys, game controllers), one world step per displayed frame with the real elapsed time, paced to
/// the clock's targetFrameRate (and the display's refresh when vsync is on).
#include <functional>
#include <string>

#include "platform/app/driver_settings.h"

namespace sm {

class World;

class WindowDriver {
 public:
  explicit WindowDriver(DriverSettings settings) : settings_(std::move(settings)) {}

  /// Called after every frame, once it is on screen (after the swap), with the world and the number of frames run
  /// so far.
  void SetFrameCallback(std::function<void(World&, int64_t)> f) { onFrame_ = std::move(f); }

  /// Runs until the window closes, Application::Quit(), the frame limit or the screenshot. Returns 0, or 1
  /// when the window, GL or the screenshot failed (error() says why).
  int Run(World& world);
  [[nodiscard]] const std::string& error() const { return error_; }

  /// Longest frame time handed to the world: a stall (window drag, debugger) is not simulated as one huge
  /// step.
  static constexpr float MAX_FRAME_TIME = 0.1f;

 private:
  DriverSettings settings_;
  std::function<void(World&, int64_t)> onFrame_;
  std::string error_;
};

/// Runs `world` with the driver the settings ask for (headless or windowed); returns its exit code and logs
/// its error.
int RunDriver(World& world, const DriverSettings& settings);

}  // namespace sm
