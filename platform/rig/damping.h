#pragma once
/// Frame-rate independent damping shared by the rig's stages.
///
/// A damping time d means "about d seconds to cover the distance": each frame keeps exp(ln(0.01) · dt / d) of the
/// remaining offset, so after d seconds 1% is left however the time was cut into frames. d <= 0 snaps.
#include <cmath>

#include "platform/core/math.h"

namespace sm::rig {

inline constexpr float LOG_RESIDUAL = -4.605170186f;  // ln(0.01)

/// The part of `offset` to move this frame.
[[nodiscard]] inline float Damp(float offset, float dampTime, float dt) {
  if (dampTime <= 0 || dt <= 0) return dt <= 0 && dampTime > 0 ? 0.0f : offset;
  return offset * (1.0f - std::exp(LOG_RESIDUAL * dt / dampTime));
}
[[nodiscard]] inline Vec3 Damp(Vec3 offset, Vec3 dampTime, float dt) {
  return {Damp(offset.x, dampTime.x, dt), Damp(offset.y, dampTime.y, dt), Damp(offset.z, dampTime.z, dt)};
}
/// The fraction of the remaining way to move this frame (for rotations).
[[nodiscard]] inline float DampFraction(float dampTime, float dt) { return Damp(1.0f, dampTime, dt); }

}  // namespace sm::rig
