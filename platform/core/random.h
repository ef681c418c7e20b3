#pragma once
/// The one shared random generator (process-wide; seeded by the world's settings for reproducible runs).
#include <cstdint>

namespace sm {

class Random {
 public:
  /// Restarts the sequence; the same seed gives the same sequence on every machine.
  static void Seed(uint64_t seed);
  /// Uniform in [0, 1).
  [[nodiscard]] static float Value();
  /// Uniform in [min, max] (inclusive; the bounds may come in either order).
  [[nodiscard]] static float Range(float min, float max);
  /// Uniform integer in [min, max) — max exclusive; returns min when max <= min.
  [[nodiscard]] static int Range(int min, int max);
  /// A raw 32-bit draw.
  [[nodiscard]] static uint32_t Next();
};

}  // namespace sm
