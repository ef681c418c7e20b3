#pragma once
/// Frame time, time scale and the fixed step. Read through the static `Time` facade (the current world's clock).
#include <cstdint>

namespace sm {

/// The clock of one world; advanced by World::Step.
struct Clock {
  float deltaTime = 0;          // scaled seconds of this frame (the fixed step inside fixed steps)
  float unscaledDeltaTime = 0;  // real seconds of this frame
  float timeScale = 1;          // >= 0; 0 pauses scaled time
  float fixedDeltaTime = 0.02f; // seconds of game time per physics step
  int maxFixedStepsPerFrame = 8;// the accumulator drops what is beyond this many steps
  double time = 0;              // scaled seconds since the world started
  double unscaledTime = 0;      // real seconds since the world started
  double fixedTime = 0;         // game time of the last physics step
  int64_t frameCount = 0;       // frames completed before this one
  int targetFrameRate = -1;     // -1: as fast as the driver likes; honoured by the windowed driver
  bool inFixedStep = false;
  double accumulator = 0;
};

/// Static access to the current world's clock (see World::Current).
class Time {
 public:
  [[nodiscard]] static float deltaTime();
  [[nodiscard]] static float unscaledDeltaTime();
  [[nodiscard]] static float fixedDeltaTime();
  /// Sets the physics step in game seconds; values below 0.0001 s (or not finite) become 0.0001 s.
  static void SetFixedDeltaTime(float seconds);
  [[nodiscard]] static float timeScale();
  /// Sets the time scale (negative values become 0).
  static void SetTimeScale(float s);
  [[nodiscard]] static float time();
  [[nodiscard]] static float unscaledTime();
  [[nodiscard]] static int64_t frameCount();
  [[nodiscard]] static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
};

}  // namespace sm
