#pragma once
/// What a frame-loop driver is asked to do, and the command-line options that set it.
///
///   --headless            step as fast as possible at a fixed frame time, no window
///   --frames N            stop after N frames (with --screenshot: the frame written)
///   --frame-time S        seconds per headless frame (default 1/60)
///   --size WxH            window size (screen coordinates), or the headless render size in pixels
///   --screenshot FILE     render frame N (see --frames, default 1) into FILE as PNG and stop
///   --content DIR         content folder (fonts, materials, scenes)
///   --no-vsync            do not wait for the display between frames
///   --gles                prefer an OpenGL ES 3.0 context (the phone path)
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sm {

struct DriverSettings {
  bool headless = false;
  int64_t frames = -1;             // -1: until the window closes or Application::Quit()
  float frameTime = 1.0f / 60.0f;  // headless: seconds per frame (> 0)
  std::vector<float> frameTimes;   // headless: seconds of frames 1, 2, ... (a replayed window run); then frameTime
  int width = 540, height = 960;
  std::filesystem::path screenshot;  // empty: none
  bool offscreenGl = false;          // headless: draw with GL off screen even without a screenshot
  std::filesystem::path contentDir = "content";
  std::string title = "Soft Merge";
  bool vsync = true;
  bool preferGles = false;

  /// The frame a screenshot is taken at (the last frame run).
  [[nodiscard]] int64_t screenshotFrame() const { return frames > 0 ? frames : 1; }
};

/// Reads driver options from argv into `settings`; other arguments are appended to `rest` in order. False
/// with `error` naming the option and what it expects.
[[nodiscard]] bool ParseDriverArgs(int argc, const char* const* argv, DriverSettings& settings,
                                   std::vector<std::string>& rest, std::string& error);

}  // namespace sm
