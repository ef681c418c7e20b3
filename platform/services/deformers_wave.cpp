/*
 * Displaces points by periodic waves whose phase can advance by itself. Update adds to the
 * travelled phase each time it runs, and the Deform methods read it once through phase() before
 * their loop, so all points of a call share one phase. They scale their displacement by factor
 * directly and return early when it is 0. The Snapshot methods go through
 * TravellingDeformer::Snapshot, so a moving phase shows up in their numbers.
 */
#include "platform/services/deformers_wave.h"

#include <algorithm>
#include <cmath>

#include "platform/core/time.h"

namespace sm {

constexpr float TAU = 2 * PI;

void TravellingDeformer::Reflect(TypeBuilder<TravellingDeformer>& t) {
  t.Field<&TravellingDeformer::speed>("speed").Field<&TravellingDeformer::offset>("offset");
}
void TravellingDeformer::Update() {
  travelled_ += speed * Time::deltaTime();
  // Whole cycles change nothing; dropping them keeps the phase precise on a long run.
  travelled_ -= std::floor(travelled_);
}
void TravellingDeformer::Snapshot(std::vector<float>& out) const {
  Deformer::Snapshot(out);
  // The phase stands in for speed and offset, so a new speed shows only once Update has moved the
  // phase.
  out.push_back(phase());
}

void RippleDeformer::Reflect(TypeBuilder<RippleDeformer>& t) {
  t.Field<&RippleDeformer::frequency>("frequency")
      .Field<&RippleDeformer::amplitude>("amplitude")
      .Field<&RippleDeformer::falloff>("falloff")
      .Field<&RippleDeformer::innerRadius>("innerRadius")
      .Field<&RippleDeformer::outerRadius>("outerRadius");
}
void RippleDeformer::SetFalloff(float v) { falloff = std::max(v, 0.0f); }
// The inner max keeps clamp's upper limit from falling below its lower one, which would be
// undefined behaviour. To move the band outwards, set the outer radius first, or the inner one
// stops at the old value.
void RippleDeformer::SetInnerRadius(float v) { innerRadius = std::clamp(v, 0.0f, std::max(outerRadius, 0.0f)); }
void RippleDeformer::SetOuterRadius(float v) { outerRadius = std::max(v, innerRadius); }
void RippleDeformer::Deform(std::span<Vec3> points) const {
  float band = outerRadius - innerRadius;
  if (factor == 0 || amplitude == 0 || !(band > 1e-6f)) return;
  float ph = phase();
  for (Vec3& p : points) {
    float r = std::sqrt(p.x * p.x + p.z * p.z);
    if (r < innerRadius || r > outerRadius) continue;
    float w = std::pow(1 - (r - innerRadius) / band, falloff);
    // Subtracting the phase sends the rings outwards: at frequency 4 the first crest sits at r =
    // 0.0625 for phase 0 and at 0.125 for phase 0.25.
    p.y += factor * amplitude * std::sin(TAU * (frequency * r - ph)) * w;
  }
}
void RippleDeformer::Snapshot(std::vector<float>& out) const {
  TravellingDeformer::Snapshot(out);
  out.insert(out.end(), {frequency, amplitude, falloff, innerRadius, outerRadius});
}

void SineDeformer::Reflect(TypeBuilder<SineDeformer>& t) {
  t.Field<&SineDeformer::frequency>("frequency")
      .Field<&SineDeformer::amplitude>("amplitude")
      .Field<&SineDeformer::falloff>("falloff");
}
void SineDeformer::SetFalloff(float v) { falloff = std::max(v, 0.0f); }
void SineDeformer::Deform(std::span<Vec3> points) const {
  if (factor == 0 || amplitude == 0) return;
  float ph = phase();
  for (Vec3& p : points) {
    float w = falloff > 0 ? std::exp(-falloff * std::abs(p.x)) : 1.0f;
    // The phase is added here, so a positive speed moves the wave towards -x, opposite to
    // WaveDeformer.
    p.y += factor * amplitude * std::sin(TAU * (frequency * p.x + ph)) * w;
  }
}
void SineDeformer::Snapshot(std::vector<float>& out) const {
  TravellingDeformer::Snapshot(out);
  out.insert(out.end(), {frequency, amplitude, falloff});
}

void StarDeformer::Reflect(TypeBuilder<StarDeformer>& t) {
  t.Field<&StarDeformer::frequency>("frequency").Field<&StarDeformer::magnitude>("magnitude");
}
void StarDeformer::Deform(std::span<Vec3> points) const {
  if (factor == 0 || magnitude == 0) return;
  float ph = TAU * phase();
  for (Vec3& p : points) {
    // atan2 already gives radians, so only the phase is multiplied by TAU. The angle jumps by a
    // full turn at ±π, so a frequency that is not whole leaves a step there.
    float s = 1 + factor * magnitude * std::sin(frequency * std::atan2(p.z, p.x) + ph);
    p.x *= s;
    p.z *= s;
  }
}
void StarDeformer::Snapshot(std::vector<float>& out) const {
  TravellingDeformer::Snapshot(out);
  out.insert(out.end(), {frequency, magnitude});
}

void WaveDeformer::Reflect(TypeBuilder<WaveDeformer>& t) {
  t.Field<&WaveDeformer::waveLength>("waveLength").Field<&WaveDeformer::steepness>("steepness");
}
void WaveDeformer::SetWaveLength(float v) { waveLength = std::max(v, 0.001f); }
void WaveDeformer::SetSteepness(float v) { steepness = std::clamp(v, 0.0f, 1.0f); }
void WaveDeformer::Deform(std::span<Vec3> points) const {
  if (factor == 0 || steepness == 0 || !(std::abs(waveLength) > 1e-6f)) return;
  float k = TAU / waveLength;
  // With waveLength 1, steepness 0.5 and factor 1, k is about 6.28 and a about 0.08. The slope of
  // the new x is 1 - factor * steepness * c, so the surface does not fold while that product stays
  // within 1.
  float a = factor * steepness / k;
  float ph = TAU * phase();
  for (Vec3& p : points) {
    float s, c;
    // Both sine and cosine come from the x before the shift, so this must run ahead of the change
    // to p.x.
    SinCos(k * p.x - ph, s, c);
    p.x -= a * s;
    p.y += a * c;
  }
}
void WaveDeformer::Snapshot(std::vector<float>& out) const {
  TravellingDeformer::Snapshot(out);
  out.insert(out.end(), {waveLength, steepness});
}

}  // namespace sm
