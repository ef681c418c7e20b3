#pragma once
/// Deformers that pull a mesh towards a shape or along a curve: cubify, cylindrify, spherify, magnet, melt,
/// curve displace, curve scale, lathe displace, radial curve. See deformer.h for the frame, `factor` and the
/// field / setter rule; curves are keyframe curves (content writes their keys).
#include "platform/services/deformer.h"
#include "platform/tween/animation_curve.h"

namespace sm {

/// Moves each vertex along its direction from the centre onto the box of width (x), height (y) and length (z).
/// Fields only.
class CubifyDeformer final : public Deformer {
  SM_COMPONENT(CubifyDeformer, Deformer)
  static void Reflect(TypeBuilder<CubifyDeformer>& t);
  float width = 1;
  float height = 1;
  float length = 1;
  void Deform(std::span<Vec3> points) const override;
  void Snapshot(std::vector<float>& out) const override;
};

/// Moves each vertex sideways onto the cylinder of `radius` about the axis (heights kept). Field only.
class CylindrifyDeformer final : public Deformer {
  SM_COMPONENT(CylindrifyDeformer, Deformer)
  static void Reflect(TypeBuilder<CylindrifyDeformer>& t);
  float radius = 0.5f;
  void Deform(std::span<Vec3> points) const override;
  void Snapshot(std::vector<float>& out) const override;
};

/// Moves each vertex along its direction from the centre onto the sphere of `radius`. Field only.
class SpherifyDeformer final : public Deformer {
  SM_COMPONENT(SpherifyDeformer, Deformer)
  static void Reflect(TypeBuilder<SpherifyDeformer>& t);
  float radius = 0.5f;
  void Deform(std::span<Vec3> points) const override;
  void Snapshot(std::vector<float>& out) const override;
};

/// Pulls the vertices within `radius` of the deformer's origin towards it, by (1 − d / radius)^falloff.
/// Setter: SetFalloff (≥ 0). Field only: radius.
class MagnetDeformer final : public Deformer {
  SM_COMPONENT(MagnetDeformer, Deformer)
  static void Reflect(TypeBuilder<MagnetDeformer>& t);
  float radius = 1;
  float falloff = 1;
  void SetFalloff(float v);
  void Deform(std::span<Vec3> points) const override;
  void Snapshot(std::vector<float>& out) const override;
};

/// Slumps the part above `bottom`: the upper half sinks, the base spreads out by `radius` where it is molten
/// (molten share (1 − t)^falloff, t the height share) and ripples with the vertical and radial frequencies
/// (waves per turn about the axis) and magnitudes (world units). Setters: SetFalloff (≥ 0), SetTop, SetBottom
/// (ordered). Fields only: radius and the four ripple values.
class MeltDeformer final : public Deformer {
  SM_COMPONENT(MeltDeformer, Deformer)
  static void Reflect(TypeBuilder<MeltDeformer>& t);
  float falloff = 2;
  float radius = 0.3f;
  float top = 0.5f;
  float bottom = -0.5f;
  float verticalFrequency = 6;
  float verticalMagnitude = 0.03f;
  float radialFrequency = 7;
  float radialMagnitude = 0.04f;
  void SetFalloff(float v);
  void SetTop(float v);
  void SetBottom(float v);
  void Deform(std::span<Vec3> points) const override;
  void Snapshot(std::vector<float>& out) const override;
};

/// Lifts each vertex along the axis by curve(x + offset). Field only: offset.
class CurveDisplaceDeformer final : public Deformer {
  SM_COMPONENT(CurveDisplaceDeformer, Deformer)
  static void Reflect(TypeBuilder<CurveDisplaceDeformer>& t);
  AnimationCurve curve;  ///< lift (world units) by x; empty: no lift
  float offset = 0;
  void Deform(std::span<Vec3> points) const override;
  void Snapshot(std::vector<float>& out) const override;
};

/// Scales each slice's distance from the axis by bias + curve(y + offset) (an empty curve reads 1). Fields only.
class CurveScaleDeformer final : public Deformer {
  SM_COMPONENT(CurveScaleDeformer, Deformer)
  static void Reflect(TypeBuilder<CurveScaleDeformer>& t);
  AnimationCurve curve;
  float bias = 0;
  float offset = 0;
  void Deform(std::span<Vec3> points) const override;
  void Snapshot(std::vector<float>& out) const override;
};

/// Adds bias + curve(y + offset) to each slice's distance from the axis (a lathe profile). Fields only.
class LatheDisplaceDeformer final : public Deformer {
  SM_COMPONENT(LatheDisplaceDeformer, Deformer)
  static void Reflect(TypeBuilder<LatheDisplaceDeformer>& t);
  AnimationCurve curve;
  float bias = 0;
  float offset = 0;
  void Deform(std::span<Vec3> points) const override;
  void Snapshot(std::vector<float>& out) const override;
};

/// Lifts each vertex along the axis by curve(r + offset) × exp(−falloff × r), r its distance from the axis: a
/// dome, a crater, a ring. Setter: SetFalloff (≥ 0). Field only: offset.
class RadialCurveDeformer final : public Deformer {
  SM_COMPONENT(RadialCurveDeformer, Deformer)
  static void Reflect(TypeBuilder<RadialCurveDeformer>& t);
  AnimationCurve curve;
  float offset = 0;
  float falloff = 0;
  void SetFalloff(float v);
  void Deform(std::span<Vec3> points) const override;
  void Snapshot(std::vector<float>& out) const override;
};

}  // namespace sm
