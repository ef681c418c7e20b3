#pragma once
/// The browser's frame loop: a WebGL 2 context on the page's canvas (`#canvas`), the page's touch, mouse and key
/// events fed into the input model, one world step per animation frame with the real elapsed time.
///
/// The browser owns the loop, so Start returns at once and the frames run from the page's animation-frame
/// callbacks; the stop callback says when they end (Application::Quit() or the frame limit). Each frame the canvas
/// is sized to its place on the page times the device-pixel ratio, and the page's safe area (what notches and
/// system bars leave) becomes the input model's. A touch is handed over as a touch only: the page's emulated mouse
/// events for it are suppressed. The driver and the world must outlive the loop.
#include <functional>
#include <string>

#include "platform/app/driver_settings.h"
#include "platform/app/web_input.h"

namespace sm {

class World;
class GlRenderer;

class WebDriver {
 public:
  explicit WebDriver(DriverSettings settings) : settings_(std::move(settings)) {}
  ~WebDriver();
  WebDriver(const WebDriver&) = delete;
  WebDriver& operator=(const WebDriver&) = delete;

  /// Called after every frame with the world and the number of frames run so far.
  void SetFrameCallback(std::function<void(World&, int64_t)> f) { onFrame_ = std::move(f); }
  /// Called once, after the last frame, with 0 (the frames ended as asked).
  void SetStopCallback(std::function<void(int)> f) { onStop_ = std::move(f); }

  /// Opens WebGL 2 on the canvas, starts the renderer and the event callbacks and schedules the frames; returns
  /// at once. False with error() when the canvas has no WebGL 2 or the renderer cannot start (nothing runs then).
  [[nodiscard]] bool Start(World& world);
  [[nodiscard]] bool running() const { return running_; }
  [[nodiscard]] const std::string& error() const { return error_; }
  /// Frames run so far.
  [[nodiscard]] int64_t frames() const { return frame_; }
  /// The canvas as last measured.
  [[nodiscard]] const CanvasLayout& layout() const { return layout_; }

  /// Longest frame time handed to the world: a hidden tab or a stall is not simulated as one huge step.
  static constexpr float MAX_FRAME_TIME = 0.1f;
  /// Longest side of the drawable in pixels; a larger canvas draws at a lower resolution.
  static constexpr int MAX_DRAWABLE_SIDE = 2560;

  // Browser callbacks (public for the C callbacks only).
  void Frame();
  bool OnKey(bool down, const char* code, bool repeat, bool modified);
  void OnMouse(int type, int button, float clientX, float clientY);
  void OnTouch(int type, int id, float clientX, float clientY);

 private:
  void Measure();
  void Stop(int rc);

  DriverSettings settings_;
  std::function<void(World&, int64_t)> onFrame_;
  std::function<void(int)> onStop_;
  std::string error_;
  World* world_ = nullptr;
  GlRenderer* renderer_ = nullptr;
  int context_ = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
  CanvasLayout layout_;
  float canvasLeft_ = 0, canvasTop_ = 0;  // CSS pixels in the viewport
  double lastMs_ = -1;
  int64_t frame_ = 0;
  bool running_ = false;
};

}  // namespace sm
