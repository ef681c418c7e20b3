#pragma once
/// Deformers that ripple a surface and can run on their own: ripple, sine, star, wave. See deformer.h for the
/// frame, `factor` and the field / setter rule.
///
/// `speed` is in cycles per second of scaled game time; the distance travelled accumulates frame by frame in the
/// deformer's Update (so a tween of `speed` changes the pace without a jump) and adds to `offset` (cycles).
#include "platform/services/deformer.h"

namespace sm {

/// The shared running phase of the kinds below.
class TravellingDeformer : public Deformer {
  SM_COMPONENT(TravellingDeformer, Deformer)
  static void Reflect(TypeBuilder<TravellingDeformer>& t);
  float speed = 0;   ///< cycles per second
  float offset = 0;  ///< cycles
  /// Cycles travelled so far through `speed` (not saved in content).
  [[nodiscard]] float travelled() const { return travelled_; }
  /// offset + travelled.
  [[nodiscard]] float phase() const { return offset + travelled_; }
  void Update() override;
  void Snapshot(std::vector<float>& out) const override;

 private:
  float travelled_ = 0;
};

/// Rings spreading from the axis, lifting along it: amplitude × sin(2π(frequency × r − phase)), fading to
/// nothing from `innerRadius` to `outerRadius` by (1 − share)^falloff and absent outside that band. Setters:
/// SetFalloff (≥ 0), SetInnerRadius (0..outer), SetOuterRadius (≥ inner). Fields only: frequency, amplitude,
/// speed, offset.
class RippleDeformer final : public TravellingDeformer {
  SM_COMPONENT(RippleDeformer, TravellingDeformer)
  static void Reflect(TypeBuilder<RippleDeformer>& t);
  float frequency = 4;     ///< rings per world unit
  float amplitude = 0.1f;  ///< world units
  float falloff = 1;
  float innerRadius = 0;
  float outerRadius = 2;
  void SetFalloff(float v);
  void SetInnerRadius(float v);
  void SetOuterRadius(float v);
  void Deform(std::span<Vec3> points) const override;
  void Snapshot(std::vector<float>& out) const override;
};

/// A sine along x lifting along the axis: amplitude × sin(2π(frequency × x + phase)) × exp(−falloff × |x|).
/// Setter: SetFalloff (≥ 0). Fields only: frequency, amplitude, offset, speed.
class SineDeformer final : public TravellingDeformer {
  SM_COMPONENT(SineDeformer, TravellingDeformer)
  static void Reflect(TypeBuilder<SineDeformer>& t);
  float frequency = 1;     ///< waves per world unit
  float amplitude = 0.2f;  ///< world units
  float falloff = 0;
  void SetFalloff(float v);
  void Deform(std::span<Vec3> points) const override;
  void Snapshot(std::vector<float>& out) const override;
};

/// Points about the axis: distance from it × (1 + magnitude × sin(frequency × around + 2π phase)). Fields only.
class StarDeformer final : public TravellingDeformer {
  SM_COMPONENT(StarDeformer, TravellingDeformer)
  static void Reflect(TypeBuilder<StarDeformer>& t);
  float frequency = 5;      ///< points per turn
  float magnitude = 0.2f;   ///< share of the radius
  void Deform(std::span<Vec3> points) const override;
  void Snapshot(std::vector<float>& out) const override;
};

/// A rolling (trochoidal) wave travelling along x: each vertex circles with radius steepness / k (k = 2π /
/// waveLength), so crests sharpen as steepness nears 1 and never fold over. Setters: SetWaveLength (≥ 0.001),
/// SetSteepness (0..1). Fields only: speed, offset.
class WaveDeformer final : public TravellingDeformer {
  SM_COMPONENT(WaveDeformer, TravellingDeformer)
  static void Reflect(TypeBuilder<WaveDeformer>& t);
  float waveLength = 1;    ///< world units
  float steepness = 0.5f;  ///< 0 flat .. 1 sharp crests
  void SetWaveLength(float v);
  void SetSteepness(float v);
  void Deform(std::span<Vec3> points) const override;
  void Snapshot(std::vector<float>& out) const override;
};

}  // namespace sm
