#pragma once
/// Haptics: short impact taps played at once on the device's haptic engine.
///
/// Desktop and headless builds have no haptic engine: a tap is only counted (per world, readable in tests). A port
/// installs its engine with Haptics::SetDevice. There is deliberately no fallback to a plain vibration motor and no
/// game-controller rumble. Main thread only.
#include <array>
#include <functional>

#include "platform/core/system.h"

namespace sm {

class World;

enum class HapticImpact { Light, Medium, Heavy };

/// Per-world tap counters (created on first use).
class HapticsSystem final : public WorldSystem {
 public:
  explicit HapticsSystem(World& w) { world = &w; }
  /// Taps of `kind` requested in this world so far.
  [[nodiscard]] int count(HapticImpact kind) const { return counts_[size_t(kind)]; }
  void ResetCounts() { counts_ = {}; }

 private:
  friend class Haptics;
  std::array<int, 3> counts_{};
};

class Haptics {
 public:
  /// One medium-impact tap, now. Counts in the current world; does nothing else without a haptic engine.
  static void PlayMediumImpact() { Play(HapticImpact::Medium); }
  static void Play(HapticImpact kind);
  /// Medium taps requested in the current world (0 without a world).
  [[nodiscard]] static int mediumImpactCount();
  /// Installs the platform's haptic engine (process-wide; an empty function removes it).
  static void SetDevice(std::function<void(HapticImpact)> device);
  [[nodiscard]] static bool hasDevice();
};

}  // namespace sm
