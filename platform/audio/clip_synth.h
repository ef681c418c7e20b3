#pragma once
/// Clips made in code, so the game has its feedback sounds without shipping sample files.
///
/// Both generators are deterministic (same settings, same samples) and mono 16-bit. Content names them
/// "synth:bloop", "synth:chime" and "synth:launch" (see AudioSystem::LoadClip).
#include "platform/audio/audio_clip.h"

namespace sm {

/// A soft, round "bloop" pop: a sine whose pitch glides upward under a quick swell and a smooth decay.
struct BloopSettings {
  float duration = 0.16f;   // seconds
  float startHz = 300.0f;   // pitch at the start of the glide
  float endHz = 640.0f;     // pitch at the end of the glide
  float attack = 0.006f;    // seconds of fade-in (avoids a click)
  float peak = 0.8f;        // peak amplitude, 0..1 of full scale
  int sampleRate = 44100;
};

/// A bright bell-like chime: a few inharmonic partials with their own decays over a short shimmer.
struct ChimeSettings {
  float duration = 1.2f;     // seconds
  float baseHz = 1046.5f;    // fundamental (C6)
  float peak = 0.8f;         // peak amplitude, 0..1 of full scale
  int sampleRate = 44100;
};

/// Generates the pop; out-of-range settings are clamped (a duration of at least 10 ms, pitches 20..20000 Hz).
[[nodiscard]] ClipPtr SynthBloop(const BloopSettings& s = {});
/// Generates the chime; out-of-range settings are clamped like SynthBloop's.
[[nodiscard]] ClipPtr SynthChime(const ChimeSettings& s = {});
/// A soft, low "thup" for a shot leaving a launcher: a short bloop gliding down instead of up ("synth:launch").
[[nodiscard]] ClipPtr SynthLaunch();

}  // namespace sm
