#pragma once
/// Four floats in one register for the solver's per-body loops (private to the solver).
///
/// The compiler's vector extensions give SSE2 on x86-64 (or AVX2 with fused multiply-adds, where the build asks for
/// them: CMakeLists.txt) and SIMD128 in the browser build. Lanes hold four particles; x, y and z are three
/// registers. The particle arrays stay glm::vec3 (12 bytes each, as the other phases index them): four particles
/// are 48 bytes, loaded as three registers and transposed in registers. Nothing here depends on the machine beyond the build, and every sum across lanes is
/// taken in one fixed order, so a build's results are the same wherever it runs.
#include <cstdint>
#include <cstring>

#include <glm/glm.hpp>

namespace sm::softbody::simd {

using F4 = float __attribute__((vector_size(16)));
using I4 = int32_t __attribute__((vector_size(16)));

#if defined(__clang__) || (defined(__GNUC__) && __GNUC__ >= 12)
#define SM_SHUFFLE4(a, b, i0, i1, i2, i3) __builtin_shufflevector(a, b, i0, i1, i2, i3)
#else
#define SM_SHUFFLE4(a, b, i0, i1, i2, i3) __builtin_shuffle(a, b, ::sm::softbody::simd::I4{i0, i1, i2, i3})
#endif

/// All four lanes `s`.
[[nodiscard]] inline F4 Splat(float s) { return F4{s, s, s, s}; }
/// Four floats from `p` (no alignment needed).
[[nodiscard]] inline F4 Load(const float* p) {
  F4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void Store(float* p, F4 v) { std::memcpy(p, &v, sizeof v); }
/// Lane-wise a < b ? a : b, and a > b ? a : b (one instruction on both targets).
[[nodiscard]] inline F4 Min(F4 a, F4 b) { return a < b ? a : b; }
[[nodiscard]] inline F4 Max(F4 a, F4 b) { return a > b ? a : b; }
/// The lanes added in one fixed order: (l0 + l1) + (l2 + l3).
[[nodiscard]] inline float Sum(F4 v) { return (v[0] + v[1]) + (v[2] + v[3]); }
/// Smallest lane, and the largest.
[[nodiscard]] inline float MinLane(F4 v) {
  const float a = v[0] < v[1] ? v[0] : v[1], b = v[2] < v[3] ? v[2] : v[3];
  return a < b ? a : b;
}
[[nodiscard]] inline float MaxLane(F4 v) {
  const float a = v[0] > v[1] ? v[0] : v[1], b = v[2] > v[3] ? v[2] : v[3];
  return a > b ? a : b;
}

/// Three coordinates of four points, one register each.
struct V3x4 {
  F4 x, y, z;
};

[[nodiscard]] inline V3x4 Splat(glm::vec3 v) { return {Splat(v.x), Splat(v.y), Splat(v.z)}; }
[[nodiscard]] inline V3x4 operator+(const V3x4& a, const V3x4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
[[nodiscard]] inline V3x4 operator-(const V3x4& a, const V3x4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
[[nodiscard]] inline V3x4 operator*(const V3x4& a, F4 s) { return {a.x * s, a.y * s, a.z * s}; }
[[nodiscard]] inline V3x4 operator*(const V3x4& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline V3x4& operator+=(V3x4& a, const V3x4& b) { return a = a + b; }
inline V3x4& operator-=(V3x4& a, const V3x4& b) { return a = a - b; }
[[nodiscard]] inline F4 Dot(const V3x4& a, const V3x4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
[[nodiscard]] inline V3x4 Cross(const V3x4& a, const V3x4& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
/// m * v for a column-major glm matrix splatted column by column (c[k] = column k).
[[nodiscard]] inline V3x4 Mul(const V3x4 (&c)[3], const V3x4& v) { return c[0] * v.x + c[1] * v.y + c[2] * v.z; }
/// Each coordinate's lanes summed in the fixed order of Sum().
[[nodiscard]] inline glm::vec3 Sum(const V3x4& v) { return {Sum(v.x), Sum(v.y), Sum(v.z)}; }

/// Four points stored as lanes: x0..x3 y0..y3 z0..z3.
[[nodiscard]] inline V3x4 LoadLanes(const float* p) { return {Load(p), Load(p + 4), Load(p + 8)}; }
inline void StoreLanes(float* p, const V3x4& v) {
  Store(p, v.x);
  Store(p + 4, v.y);
  Store(p + 8, v.z);
}

/// Four points as they lie in memory (48 bytes: x0 y0 z0 x1 | y1 z1 x2 y2 | z2 x3 y3 z3): what element-wise work
/// needs, with no shuffling.
struct Flat4 {
  F4 a, b, c;
};

[[nodiscard]] inline Flat4 LoadFlat(const glm::vec3* p) {
  static_assert(sizeof(glm::vec3) == 12);
  // Three loads of one register each: one 48-byte copy would go through the stack.
  const float* f = &p[0].x;
  return {Load(f), Load(f + 4), Load(f + 8)};
}
inline void StoreFlat(glm::vec3* p, const Flat4& v) {
  float* f = &p[0].x;
  Store(f, v.a);
  Store(f + 4, v.b);
  Store(f + 8, v.c);
}
/// The same point four times, as Flat4 lays them out.
[[nodiscard]] inline Flat4 SplatFlat(glm::vec3 v) {
  return {F4{v.x, v.y, v.z, v.x}, F4{v.y, v.z, v.x, v.y}, F4{v.z, v.x, v.y, v.z}};
}
[[nodiscard]] inline Flat4 operator+(const Flat4& u, const Flat4& v) { return {u.a + v.a, u.b + v.b, u.c + v.c}; }
[[nodiscard]] inline Flat4 operator-(const Flat4& u, const Flat4& v) { return {u.a - v.a, u.b - v.b, u.c - v.c}; }
[[nodiscard]] inline Flat4 operator*(const Flat4& u, F4 s) { return {u.a * s, u.b * s, u.c * s}; }
[[nodiscard]] inline Flat4 operator*(const Flat4& u, float s) { return {u.a * s, u.b * s, u.c * s}; }

/// The four points summed, coordinate by coordinate, in one fixed order.
[[nodiscard]] inline glm::vec3 SumFlat(const Flat4& m) {
  return {(m.a[0] + m.a[3]) + (m.b[2] + m.c[1]), (m.a[1] + m.b[0]) + (m.b[3] + m.c[2]),
          (m.a[2] + m.b[1]) + (m.c[0] + m.c[3])};
}

/// Mean of points p[0..n), n > 0: four at a time, the rest one by one.
[[nodiscard]] inline glm::vec3 MeanPoint(const glm::vec3* p, uint32_t n) {
  Flat4 s{};
  uint32_t i = 0;
  for (; i + 4 <= n; i += 4) s = s + LoadFlat(p + i);
  glm::vec3 sum = SumFlat(s);
  for (; i < n; ++i) sum += p[i];
  return sum / float(n);
}
/// Every coordinate of points p[0..n) times `k`.
inline void ScalePoints(glm::vec3* p, uint32_t n, float k) {
  float* f = &p[0].x;
  const uint32_t floats = 3 * n;
  uint32_t i = 0;
  for (; i + 4 <= floats; i += 4) Store(f + i, Load(f + i) * k);
  for (; i < floats; ++i) f[i] *= k;
}

/// `shift` added to points p[0..n): four at a time as they lie in memory, the rest one by one.
inline void ShiftPoints(glm::vec3* p, uint32_t n, glm::vec3 shift) {
  const Flat4 s = SplatFlat(shift);
  uint32_t i = 0;
  for (; i + 4 <= n; i += 4) StoreFlat(p + i, LoadFlat(p + i) + s);
  for (; i < n; ++i) p[i] += shift;
}

/// Flat4 into lanes.
[[nodiscard]] inline V3x4 Lanes(const Flat4& m) {
  const F4 xy23 = SM_SHUFFLE4(m.b, m.c, 2, 3, 5, 6);
  const F4 yz01 = SM_SHUFFLE4(m.a, m.b, 1, 2, 4, 5);
  return {SM_SHUFFLE4(m.a, xy23, 0, 3, 4, 6), SM_SHUFFLE4(yz01, xy23, 0, 2, 5, 7), SM_SHUFFLE4(yz01, m.c, 1, 3, 4, 7)};
}
/// Lanes back into Flat4.
[[nodiscard]] inline Flat4 Flat(const V3x4& v) {
  const F4 lo = SM_SHUFFLE4(v.x, v.y, 0, 4, 1, 5);  // x0 y0 x1 y1
  const F4 hi = SM_SHUFFLE4(v.x, v.y, 2, 6, 3, 7);  // x2 y2 x3 y3
  const F4 zx = SM_SHUFFLE4(v.z, lo, 0, 0, 6, 6);   // z0 z0 x1 x1
  const F4 yz = SM_SHUFFLE4(lo, v.z, 3, 3, 5, 5);   // y1 y1 z1 z1
  const F4 zz = SM_SHUFFLE4(v.z, hi, 2, 3, 6, 7);   // z2 z3 x3 y3
  return {SM_SHUFFLE4(lo, zx, 0, 1, 4, 6), SM_SHUFFLE4(yz, hi, 0, 2, 4, 5), SM_SHUFFLE4(zz, zz, 0, 2, 3, 1)};
}
/// Points p[0..3] into lanes, and back.
[[nodiscard]] inline V3x4 Load4(const glm::vec3* p) { return Lanes(LoadFlat(p)); }
inline void Store4(glm::vec3* p, const V3x4& v) { StoreFlat(p, Flat(v)); }
/// Lanes out as four padded points (x y z 0 each, 16 bytes) at p[0..15].
inline void StorePadded4(float* p, const V3x4& v) {
  const F4 zero = Splat(0.0f);
  const F4 t0 = SM_SHUFFLE4(v.x, v.y, 0, 4, 1, 5), t1 = SM_SHUFFLE4(v.z, zero, 0, 4, 1, 5);  // x0 y0 x1 y1, z0 0 z1 0
  const F4 t2 = SM_SHUFFLE4(v.x, v.y, 2, 6, 3, 7), t3 = SM_SHUFFLE4(v.z, zero, 2, 6, 3, 7);  // x2 y2 x3 y3, z2 0 z3 0
  Store(p, SM_SHUFFLE4(t0, t1, 0, 1, 4, 5));
  Store(p + 4, SM_SHUFFLE4(t0, t1, 2, 3, 6, 7));
  Store(p + 8, SM_SHUFFLE4(t2, t3, 0, 1, 4, 5));
  Store(p + 12, SM_SHUFFLE4(t2, t3, 2, 3, 6, 7));
}
/// Four padded points (x y z w each, 16 bytes) into lanes; w is dropped.
[[nodiscard]] inline V3x4 Transpose4(F4 a, F4 b, F4 c, F4 d) {
  const F4 t0 = SM_SHUFFLE4(a, b, 0, 4, 1, 5);  // ax bx ay by
  const F4 t1 = SM_SHUFFLE4(c, d, 0, 4, 1, 5);  // cx dx cy dy
  const F4 t2 = SM_SHUFFLE4(a, b, 2, 6, 3, 7);  // az bz aw bw
  const F4 t3 = SM_SHUFFLE4(c, d, 2, 6, 3, 7);  // cz dz cw dw
  return {SM_SHUFFLE4(t0, t1, 0, 1, 4, 5), SM_SHUFFLE4(t0, t1, 2, 3, 6, 7), SM_SHUFFLE4(t2, t3, 0, 1, 4, 5)};
}

}  // namespace sm::softbody::simd
