#include "platform/audio/clip_synth.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/math.h"

namespace sm {
namespace {

constexpr float TWO_PI = 2.0f * PI;

int ClampRate(int r) { return std::clamp(r, 8000, 192000); }
float ClampHz(float hz) { return std::isfinite(hz) ? std::clamp(hz, 20.0f, 20000.0f) : 440.0f; }
float ClampDuration(float d) { return std::isfinite(d) ? std::clamp(d, 0.01f, 30.0f) : 0.2f; }

// Scales float samples so the loudest reaches `peak` and stores them as 16-bit.
ClipPtr Finish(std::vector<float>& v, float peak, int rate, const char* name) {
  float maxAbs = 0;
  for (float x : v) maxAbs = std::max(maxAbs, std::fabs(x));
  float gain = maxAbs > 0 ? std::clamp(peak, 0.0f, 1.0f) / maxAbs : 0.0f;
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->sampleRate = rate;
  clip->channels = 1;
  clip->samples.resize(v.size());
  for (size_t i = 0; i < v.size(); ++i) clip->samples[i] = int16_t(std::lround(std::clamp(v[i] * gain, -1.0f, 1.0f) * 32767.0f));
  return clip;
}

}  // namespace

ClipPtr SynthBloop(const BloopSettings& s) {
  const int rate = ClampRate(s.sampleRate);
  const float dur = ClampDuration(s.duration);
  const float f0 = ClampHz(s.startHz), f1 = ClampHz(s.endHz);
  const float attack = std::clamp(std::isfinite(s.attack) ? s.attack : 0.0f, 0.0005f, dur * 0.5f);
  const size_t n = size_t(dur * float(rate));
  std::vector<float> v(n);
  float phase = 0;
  for (size_t i = 0; i < n; ++i) {
    float t = float(i) / float(rate);
    float u = t / dur;
    // Exponential glide sounds even to the ear; it eases out so the pop settles on its top note.
    float glide = 1.0f - (1.0f - u) * (1.0f - u);
    float hz = f0 * std::pow(f1 / f0, glide);
    phase += TWO_PI * hz / float(rate);
    float env = (t < attack ? t / attack : 1.0f) * std::pow(1.0f - u, 2.5f);
    // A touch of the octave gives the pop body without harshness.
    v[i] = env * (std::sin(phase) + 0.18f * std::sin(2.0f * phase));
  }
  return Finish(v, s.peak, rate, "synth:bloop");
}

ClipPtr SynthLaunch() {
  // Low and falling, with a slower attack than the pop: a soft push rather than a click.
  BloopSettings s;
  s.duration = 0.13f;
  s.startHz = 260.0f;
  s.endHz = 150.0f;
  s.attack = 0.012f;
  s.peak = 0.7f;
  auto clip = std::make_shared<AudioClip>(*SynthBloop(s));
  clip->name = "synth:launch";
  return clip;
}

ClipPtr SynthChime(const ChimeSettings& s) {
  const int rate = ClampRate(s.sampleRate);
  const float dur = ClampDuration(s.duration);
  const float f = ClampHz(s.baseHz);
  // Bell-like partial ratios; the higher ones fade faster, which is what makes it sparkle then ring.
  struct Partial {
    float ratio, gain, decay;  // decay: time constant as a fraction of the duration
  };
  static constexpr Partial partials[] = {
      {1.0f, 1.0f, 0.45f}, {2.0f, 0.55f, 0.30f}, {2.76f, 0.40f, 0.22f}, {5.40f, 0.25f, 0.12f}, {8.93f, 0.12f, 0.07f}};
  const size_t n = size_t(dur * float(rate));
  const float attack = 0.002f;
  std::vector<float> v(n);
  for (size_t i = 0; i < n; ++i) {
    float t = float(i) / float(rate);
    float x = 0;
    for (const Partial& p : partials) {
      float hz = std::min(f * p.ratio, float(rate) * 0.45f);
      x += p.gain * std::exp(-t / (p.decay * dur)) * std::sin(TWO_PI * hz * t);
    }
    float env = (t < attack ? t / attack : 1.0f) * (1.0f - t / dur);  // reaches silence exactly at the end
    v[i] = x * env;
  }
  return Finish(v, s.peak, rate, "synth:chime");
}

}  // namespace sm
