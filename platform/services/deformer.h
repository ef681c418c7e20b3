#pragma once
/// Deformers: components that bend, twist, taper, wave ... the mesh of a Deformable (deformable.h), stacked in
/// order. Each kind lives in one of deformers_axial.h, deformers_shape.h and deformers_wave.h.
///
/// Space. A deformer works in its own frame: the deformable's mesh is mapped into the deformer object's local
/// space (the identity when both sit on one object) and then turned so that the deformer's `axis` becomes +y.
/// "Up", "height", "top" and "bottom" are along that axis; "radius" is the distance from it.
///
/// Strength. `factor` is the share of the full deformation that is applied (0 none, 1 all): a vertex moves to
/// p + factor × (D(p) − p).
///
/// Fields and properties. Every parameter is a public field (content sets it, code may write it unchecked); the
/// parameters that have limits also have a setter named Set<Name> that applies them, and the header of each kind
/// says which. Values written into a field are used as they are; the deformation itself guards against
/// divisions by zero, so no field value makes a vertex NaN.
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sm {

/// The deformer axis that becomes "up".
enum class DeformAxis : uint8_t { X, Y, Z };
template <>
struct EnumNames<DeformAxis> {
  static constexpr EnumItem items[] = {{"X", 0}, {"Y", 1}, {"Z", 2}};
  static constexpr bool flags = false;
};

class Deformer : public Component {
  SM_COMPONENT(Deformer, Component)
  static void Reflect(TypeBuilder<Deformer>& t);

  float factor = 1;                 ///< share of the full deformation, 0..1 through SetFactor
  DeformAxis axis = DeformAxis::Y;  ///< the deformer's "up"

  [[nodiscard]] float Factor() const { return factor; }
  /// factor := clamp(v, 0, 1).
  void SetFactor(float v);

  /// Deforms `points`, given in the deformer's frame (up = +y), in place. Runs over flat arrays: no allocation.
  virtual void Deform(std::span<Vec3> points) const {}
  /// Appends every value the result depends on (the deformable redoes its work only when they change).
  virtual void Snapshot(std::vector<float>& out) const;

 protected:
  /// p + factor × (d − p).
  [[nodiscard]] Vec3 Blend(const Vec3& p, const Vec3& d) const { return p + factor * (d - p); }
};

/// Sine and cosine of `a` radians together, within 1e-6 of the library's for |a| < 1000: the per-vertex turns of
/// the bending kinds run this instead of two library calls.
inline void SinCos(float a, float& s, float& c) {
  // The quarter-turn reduction in double keeps the reduced angle exact to float precision far out.
  double q = double(a) * 0.63661977236758134;
  double k = double(int64_t(q + (q >= 0 ? 0.5 : -0.5)));
  float r = float(double(a) - k * 1.5707963267948966);  // |r| ≤ π/4
  float r2 = r * r;
  float sr = r + r * r2 * (-1.6666654611e-1f + r2 * (8.3321608736e-3f + r2 * -1.9515295891e-4f));
  float cr = 1.0f + r2 * (-0.5f + r2 * (4.166664568298827e-2f + r2 * (-1.388731625493765e-3f +
                                                                          r2 * 2.443315711809948e-5f)));
  switch (int(k) & 3) {
    case 0: s = sr; c = cr; break;
    case 1: s = cr; c = -sr; break;
    case 2: s = -sr; c = -cr; break;
    default: s = -cr; c = sr; break;
  }
}

/// The height share t = (y − bottom) / (top − bottom), clamped to 0..1 (0 when the bounds meet).
[[nodiscard]] inline float HeightShare(float y, float bottom, float top) {
  float span = top - bottom;
  return span > 1e-6f ? math::Clamp01((y - bottom) / span) : (y >= top ? 1.0f : 0.0f);
}

/// HeightShare for many vertices against the same bounds: the division is done once.
struct HeightRange {
  float bottom, top, inv;
  HeightRange(float b, float t) : bottom(b), top(t), inv(t - b > 1e-6f ? 1 / (t - b) : 0) {}
  [[nodiscard]] float operator()(float y) const {
    return inv > 0 ? math::Clamp01((y - bottom) * inv) : (y >= top ? 1.0f : 0.0f);
  }
};

}  // namespace sm
