#pragma once
/// Vector, quaternion and colour types and the engine's rotation conventions.
///
/// +y up, +z forward, +x right (left-handed). Angles are degrees at the API. Angle-axis rotation uses the numbers of
/// the usual rotation matrices: a positive angle about +x turns +y toward +z, about +y turns +z toward +x, about +z
/// turns +x toward +y. Euler angles apply z first, then x, then y: q = qY * qX * qZ.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace sm {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;  // note: glm's constructor order is (w, x, y, z)
using Mat4 = glm::mat4;

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float DEG2RAD = PI / 180.0f;
inline constexpr float RAD2DEG = 180.0f / PI;

/// An RGBA colour; components are usually 0..1 but HDR values above 1 are allowed.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  [[nodiscard]] Vec4 ToVec4() const { return {r, g, b, a}; }
  static Color FromVec4(Vec4 v) { return {v.x, v.y, v.z, v.w}; }
  friend bool operator==(const Color&, const Color&) = default;
  Color operator*(float k) const { return {r * k, g * k, b * k, a * k}; }
  Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
};

/// Component-wise interpolation, t not clamped.
[[nodiscard]] inline Color LerpUnclamped(const Color& a, const Color& b, float t) { return a + (b - a) * t; }
/// Component-wise interpolation with t clamped to 0..1.
[[nodiscard]] inline Color Lerp(const Color& a, const Color& b, float t) {
  return LerpUnclamped(a, b, t < 0 ? 0 : (t > 1 ? 1 : t));
}

namespace math {

inline constexpr Vec3 RIGHT{1, 0, 0};
inline constexpr Vec3 UP{0, 1, 0};
inline constexpr Vec3 FORWARD{0, 0, 1};
inline const Quat IDENTITY{1, 0, 0, 0};

[[nodiscard]] inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
[[nodiscard]] inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
[[nodiscard]] inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
[[nodiscard]] inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

/// Rotation of `degrees` about `axis` (normalised here; a zero axis gives identity).
[[nodiscard]] Quat AngleAxis(float degrees, Vec3 axis);
/// Rotation from Euler angles in degrees (z, then x, then y).
[[nodiscard]] Quat Euler(Vec3 degrees);
/// Euler angles in degrees (each in 0..360) of a rotation; inverse of Euler().
[[nodiscard]] Vec3 ToEuler(Quat q);
/// Rotation whose +z points along `forward` and whose +y is as close as possible to `up`; identity for a zero forward.
[[nodiscard]] Quat LookRotation(Vec3 forward, Vec3 up = UP);
/// Normalised linear interpolation with t clamped to 0..1 (takes the short way round).
[[nodiscard]] Quat Nlerp(Quat a, Quat b, float t);
/// Spherical interpolation with t clamped to 0..1.
[[nodiscard]] Quat Slerp(Quat a, Quat b, float t);
/// Rotation that turns direction `from` onto `to`.
[[nodiscard]] Quat FromToRotation(Vec3 from, Vec3 to);
/// Angle in degrees between two rotations.
[[nodiscard]] float Angle(Quat a, Quat b);
/// Unsigned angle in degrees between two vectors (0 when either is zero).
[[nodiscard]] float Angle(Vec3 a, Vec3 b);
/// Rotates v by q.
[[nodiscard]] inline Vec3 Rotate(Quat q, Vec3 v) { return q * v; }
/// Normalised copy, or zero for a vector shorter than 1e-5.
[[nodiscard]] Vec3 SafeNormalize(Vec3 v);
[[nodiscard]] inline float SqrMagnitude(Vec3 v) { return glm::dot(v, v); }
[[nodiscard]] inline float Magnitude(Vec3 v) { return std::sqrt(glm::dot(v, v)); }
/// Vector equality within a squared distance of 1e-10.
[[nodiscard]] inline bool Approximately(Vec3 a, Vec3 b) { return SqrMagnitude(a - b) < 1e-10f; }
/// Angle delta wrapped to -180..180.
[[nodiscard]] float DeltaAngle(float current, float target);
/// Moves `current` toward `target` by at most `maxDelta`.
[[nodiscard]] float MoveTowards(float current, float target, float maxDelta);
[[nodiscard]] Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);
/// Critically damped spring toward target (the classic game smoothing); `velocity` is the caller's state.
[[nodiscard]] float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                               float deltaTime);
[[nodiscard]] Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed,
                              float deltaTime);
/// Translation * rotation * scale.
[[nodiscard]] Mat4 TRS(Vec3 t, Quat r, Vec3 s);

}  // namespace math
}  // namespace sm
