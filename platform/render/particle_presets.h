#pragma once
/// Ready-made particle looks, applied to a system's fields (content can start from them and tune).
#include <span>

#include "platform/render/particle_system.h"

namespace sm {

/// A merge splash: a quick burst of round droplets thrown up and out, falling and shrinking (colour:
/// startColor).
void ApplySplashPreset(ParticleSystem& ps);
/// Win confetti: paper bits in `colors` thrown down from a wide strip above, spinning and fluttering as they
/// fall.
void ApplyConfettiPreset(ParticleSystem& ps, std::span<const Color> colors);
/// The ball colours from the look sheet, sizes 1 to 12.
[[nodiscard]] std::span<const Color> BallPalette();

}  // namespace sm
