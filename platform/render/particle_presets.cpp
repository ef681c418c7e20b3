/*
 * Fills a ParticleSystem's fields with values for two ready-made effects and holds a fixed colour
 * table. The presets only set fields: they neither start the system nor clear live particles, so
 * the caller still has to play it.
 */
#include "platform/render/particle_presets.h"

namespace sm {

std::span<const Color> BallPalette() {
  static const Color palette[] = {
      {0.310f, 0.765f, 0.969f}, {0.400f, 0.733f, 0.416f}, {1.000f, 0.792f, 0.157f}, {1.000f, 0.439f, 0.263f},
      {0.925f, 0.251f, 0.478f}, {0.671f, 0.278f, 0.737f}, {0.475f, 0.525f, 0.796f}, {0.149f, 0.651f, 0.604f},
      {0.937f, 0.325f, 0.314f}, {1.000f, 0.655f, 0.149f}, {1.000f, 0.843f, 0.000f}, {0.216f, 0.278f, 0.310f}};
  return palette;
}

// Leaves startColor and startColors alone; a non-empty startColors list wins over startColor when
// particles are emitted.
void ApplySplashPreset(ParticleSystem& ps) {
  ps.duration = 0.1f;
  ps.looping = false;
  ps.maxParticles = 48;
  ps.burstCount = 28;
  ps.rateOverTime = 0;
  ps.startLifetime = {0.45f, 0.85f};
  ps.startSpeed = {2.5f, 5.5f};
  ps.startSize = {0.09f, 0.2f};
  ps.gravityModifier = 1.1f;
  ps.drag = 1.2f;
  ps.startSpin = {0, 0};
  ps.shape = ParticleShape::Hemisphere;
  ps.shapeRadius = 0.25f;
  ps.shapeRotation = {-90, 0, 0};  // the hemisphere's +z turned up
  ps.endSize = 0.25f;
  ps.fadeStart = 0.55f;
  ps.renderMode = ParticleRenderMode::Billboard;
}

void ApplyConfettiPreset(ParticleSystem& ps, std::span<const Color> colors) {
  ps.duration = 0.4f;
  ps.looping = false;
  // Room for the whole effect: 140 in the burst plus about 120 * 0.4 = 48 over time makes 188, and
  // none expires before emission ends.
  ps.maxParticles = 220;
  ps.burstCount = 140;
  ps.rateOverTime = 120;
  ps.startLifetime = {2.8f, 4.0f};
  ps.startSpeed = {0.5f, 3.0f};
  ps.startSize = {0.12f, 0.22f};
  ps.gravityModifier = 0.28f;
  ps.drag = 1.6f;
  ps.startSpin = {120, 540};
  ps.shape = ParticleShape::Box;
  ps.shapeBoxSize = {7, 0.5f, 0.5f};
  ps.shapeRotation = {90, 0, 0};  // the box emits along +z, turned to point down
  ps.endSize = 1;
  // A piece living 4 seconds starts to fade at 3.2 and is at half its alpha at 3.6.
  ps.fadeStart = 0.8f;
  ps.renderMode = ParticleRenderMode::Confetti;
  ps.startColors.assign(colors.begin(), colors.end());
}

}  // namespace sm
