#pragma once
/// Easing curves of the tween engine: the ease enumeration (its values are stored in content files) and the curve
/// functions, inline so that the per-step switch costs no call.
///
/// Every curve maps the linear progress t (0..1) of a pass to the share of the way from the start to the end value:
/// value = start + (end - start) * curve(t). Curves may leave 0..1 (back, elastic, spring, shake, punch).
#include <cmath>
#include <cstdint>

#include "platform/core/math.h"
#include "platform/core/type_registry.h"

namespace sm {

/// The ease kinds, with their stored values. Once, Clamp and PingPong are loop kinds kept in the same enumeration
/// for old content; as eases they are linear, like NotUsed.
enum class EaseType : int32_t {
  NotUsed = 0,
  Linear = 1,
  EaseOutQuad = 2,
  EaseInQuad = 3,
  EaseInOutQuad = 4,
  EaseInCubic = 5,
  EaseOutCubic = 6,
  EaseInOutCubic = 7,
  EaseInQuart = 8,
  EaseOutQuart = 9,
  EaseInOutQuart = 10,
  EaseInQuint = 11,
  EaseOutQuint = 12,
  EaseInOutQuint = 13,
  EaseInSine = 14,
  EaseOutSine = 15,
  EaseInOutSine = 16,
  EaseInExpo = 17,
  EaseOutExpo = 18,
  EaseInOutExpo = 19,
  EaseInCirc = 20,
  EaseOutCirc = 21,
  EaseInOutCirc = 22,
  EaseInBounce = 23,
  EaseOutBounce = 24,
  EaseInOutBounce = 25,
  EaseInBack = 26,
  EaseOutBack = 27,
  EaseInOutBack = 28,
  EaseInElastic = 29,
  EaseOutElastic = 30,
  EaseInOutElastic = 31,
  Spring = 32,
  Shake = 33,
  Punch = 34,
  Once = 35,
  Clamp = 36,
  PingPong = 37,
  AnimationCurve = 38,  // the tween's own keyframe curve (TweenDescr::SetEase(const AnimationCurve&))
};

inline constexpr int EASE_TYPE_COUNT = 39;

namespace ease {

inline constexpr float BACK_S = 1.70158f;   // overshoot of the back curves at overshoot 1
inline constexpr float ELASTIC_P = 0.3f;    // period of the in and out elastic curves
inline constexpr float PUNCH_NORM = 1.729460310893026f;  // makes the punch's first swing peak at exactly 1

[[nodiscard]] inline float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

/// Elastic amplitude and phase for an overshoot: amplitudes below 1 act as 1.
[[nodiscard]] inline float ElasticPhase(float a, float p) {
  return a <= 1.0f ? p / 4.0f : p / (2.0f * PI) * std::asin(1.0f / a);
}

/// Smooth step between two keys with flat tangents (the Hermite segment the shake curve is made of).
[[nodiscard]] inline float FlatKeys(float t, float t0, float v0, float t1, float v1) {
  float s = (t - t0) / (t1 - t0);
  return v0 + (v1 - v0) * s * s * (3.0f - 2.0f * s);
}

}  // namespace ease

#if defined(__GNUC__) || defined(__clang__)
#define SM_EASE_INLINE inline __attribute__((always_inline))
#else
#define SM_EASE_INLINE inline
#endif

/// The curve `e` at progress `t`; `overshoot` scales the back curves' overshoot and is the elastic amplitude.
/// EaseType::AnimationCurve is evaluated by the tween (it owns the curve); here it is linear. Always inlined: the
/// tween update's switch then jumps straight into the curve.
[[nodiscard]] SM_EASE_INLINE float EaseValue(EaseType e, float t, float overshoot = 1.0f) {
  using namespace ease;
  switch (e) {
    case EaseType::EaseOutQuad: return t * (2.0f - t);
    case EaseType::EaseInQuad: return t * t;
    case EaseType::EaseInOutQuad: {
      if (t < 0.5f) return 2.0f * t * t;
      float u = 2.0f - 2.0f * t;
      return 1.0f - u * u * 0.5f;
    }
    case EaseType::EaseInCubic: return t * t * t;
    case EaseType::EaseOutCubic: {
      float u = 1.0f - t;
      return 1.0f - u * u * u;
    }
    case EaseType::EaseInOutCubic: {
      if (t < 0.5f) return 4.0f * t * t * t;
      float u = 2.0f - 2.0f * t;
      return 1.0f - u * u * u * 0.5f;
    }
    case EaseType::EaseInQuart: return t * t * t * t;
    case EaseType::EaseOutQuart: {
      float u = 1.0f - t;
      return 1.0f - u * u * u * u;
    }
    case EaseType::EaseInOutQuart: {
      if (t < 0.5f) return 8.0f * t * t * t * t;
      float u = 2.0f - 2.0f * t;
      return 1.0f - u * u * u * u * 0.5f;
    }
    case EaseType::EaseInQuint: return t * t * t * t * t;
    case EaseType::EaseOutQuint: {
      float u = 1.0f - t;
      return 1.0f - u * u * u * u * u;
    }
    case EaseType::EaseInOutQuint: {
      if (t < 0.5f) return 16.0f * t * t * t * t * t;
      float u = 2.0f - 2.0f * t;
      return 1.0f - u * u * u * u * u * 0.5f;
    }
    case EaseType::EaseInSine: return 1.0f - std::cos(t * PI * 0.5f);
    case EaseType::EaseOutSine: return std::sin(t * PI * 0.5f);
    case EaseType::EaseInOutSine: return -(std::cos(PI * t) - 1.0f) * 0.5f;
    case EaseType::EaseInExpo: return t <= 0.0f ? 0.0f : std::exp2(10.0f * t - 10.0f);
    case EaseType::EaseOutExpo: return t >= 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
    case EaseType::EaseInOutExpo:
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      return t < 0.5f ? std::exp2(20.0f * t - 10.0f) * 0.5f : (2.0f - std::exp2(10.0f - 20.0f * t)) * 0.5f;
    case EaseType::EaseInCirc: return 1.0f - std::sqrt(std::fmax(0.0f, 1.0f - t * t));
    case EaseType::EaseOutCirc: {
      float u = t - 1.0f;
      return std::sqrt(std::fmax(0.0f, 1.0f - u * u));
    }
    case EaseType::EaseInOutCirc: {
      if (t < 0.5f) {
        float u = 2.0f * t;
        return (1.0f - std::sqrt(std::fmax(0.0f, 1.0f - u * u))) * 0.5f;
      }
      float u = 2.0f - 2.0f * t;
      return (std::sqrt(std::fmax(0.0f, 1.0f - u * u)) + 1.0f) * 0.5f;
    }
    case EaseType::EaseInBounce: return 1.0f - OutBounce(1.0f - t);
    case EaseType::EaseOutBounce: return OutBounce(t);
    case EaseType::EaseInOutBounce:
      return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f : (1.0f + OutBounce(2.0f * t - 1.0f)) * 0.5f;
    case EaseType::EaseInBack: {
      float s = BACK_S * overshoot;
      return t * t * ((s + 1.0f) * t - s);
    }
    case EaseType::EaseOutBack: {
      float s = BACK_S * overshoot;
      float u = t - 1.0f;
      return 1.0f + u * u * ((s + 1.0f) * u + s);
    }
    case EaseType::EaseInOutBack: {
      float s = BACK_S * overshoot * 1.525f;
      if (t < 0.5f) {
        float u = 2.0f * t;
        return u * u * ((s + 1.0f) * u - s) * 0.5f;
      }
      float u = 2.0f * t - 2.0f;
      return (u * u * ((s + 1.0f) * u + s) + 2.0f) * 0.5f;
    }
    case EaseType::EaseInElastic: {
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      float a = std::fmax(1.0f, overshoot), p = ELASTIC_P, s = ElasticPhase(a, p);
      float u = t - 1.0f;
      return -(a * std::exp2(10.0f * u) * std::sin((u - s) * (2.0f * PI) / p));
    }
    case EaseType::EaseOutElastic: {
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      float a = std::fmax(1.0f, overshoot), p = ELASTIC_P, s = ElasticPhase(a, p);
      return a * std::exp2(-10.0f * t) * std::sin((t - s) * (2.0f * PI) / p) + 1.0f;
    }
    case EaseType::EaseInOutElastic: {
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      float a = std::fmax(1.0f, overshoot), p = ELASTIC_P * 1.5f, s = ElasticPhase(a, p);
      float u = 2.0f * t - 1.0f;
      float wave = std::sin((u - s) * (2.0f * PI) / p);
      if (u < 0.0f) return -0.5f * a * std::exp2(10.0f * u) * wave;
      return 0.5f * a * std::exp2(-10.0f * u) * wave + 1.0f;
    }
    case EaseType::Spring: {
      float c = math::Clamp01(t);
      return (std::sin(c * PI * (0.2f + 2.5f * c * c * c)) * std::pow(1.0f - c, 2.2f) + c) * (1.0f + 1.2f * (1.0f - c));
    }
    case EaseType::Shake: {
      // Flat-tangent keys (0, 0), (0.25, 1), (0.75, -1), (1, 0): out to the end value, over to the mirror side, back.
      float c = math::Clamp01(t);
      if (c < 0.25f) return FlatKeys(c, 0.0f, 0.0f, 0.25f, 1.0f);
      if (c < 0.75f) return FlatKeys(c, 0.25f, 1.0f, 0.75f, -1.0f);
      return FlatKeys(c, 0.75f, -1.0f, 1.0f, 0.0f);
    }
    case EaseType::Punch: {
      // A kick to the end value that rings down to the start: two damped swings, exactly 0 at both ends.
      float c = math::Clamp01(t);
      return std::exp(-5.0f * c) * std::sin(4.0f * PI * c) * PUNCH_NORM;
    }
    case EaseType::NotUsed:
    case EaseType::Linear:
    case EaseType::Once:
    case EaseType::Clamp:
    case EaseType::PingPong:
    case EaseType::AnimationCurve:
      break;
  }
  return t;
}

template <>
struct EnumNames<EaseType> {
  // PascalCase names, then lowerCamel spellings accepted from older content.
  static constexpr EnumItem items[] = {
      {"NotUsed", 0}, {"Linear", 1}, {"EaseOutQuad", 2}, {"EaseInQuad", 3}, {"EaseInOutQuad", 4},
      {"EaseInCubic", 5}, {"EaseOutCubic", 6}, {"EaseInOutCubic", 7}, {"EaseInQuart", 8}, {"EaseOutQuart", 9},
      {"EaseInOutQuart", 10}, {"EaseInQuint", 11}, {"EaseOutQuint", 12}, {"EaseInOutQuint", 13},
      {"EaseInSine", 14}, {"EaseOutSine", 15}, {"EaseInOutSine", 16}, {"EaseInExpo", 17}, {"EaseOutExpo", 18},
      {"EaseInOutExpo", 19}, {"EaseInCirc", 20}, {"EaseOutCirc", 21}, {"EaseInOutCirc", 22},
      {"EaseInBounce", 23}, {"EaseOutBounce", 24}, {"EaseInOutBounce", 25}, {"EaseInBack", 26},
      {"EaseOutBack", 27}, {"EaseInOutBack", 28}, {"EaseInElastic", 29}, {"EaseOutElastic", 30},
      {"EaseInOutElastic", 31}, {"Spring", 32}, {"Shake", 33}, {"Punch", 34}, {"Once", 35}, {"Clamp", 36},
      {"PingPong", 37}, {"AnimationCurve", 38},
      {"notUsed", 0}, {"linear", 1}, {"easeOutQuad", 2}, {"easeInQuad", 3}, {"easeInOutQuad", 4},
      {"easeInCubic", 5}, {"easeOutCubic", 6}, {"easeInOutCubic", 7}, {"easeInQuart", 8}, {"easeOutQuart", 9},
      {"easeInOutQuart", 10}, {"easeInQuint", 11}, {"easeOutQuint", 12}, {"easeInOutQuint", 13},
      {"easeInSine", 14}, {"easeOutSine", 15}, {"easeInOutSine", 16}, {"easeInExpo", 17}, {"easeOutExpo", 18},
      {"easeInOutExpo", 19}, {"easeInCirc", 20}, {"easeOutCirc", 21}, {"easeInOutCirc", 22},
      {"easeInBounce", 23}, {"easeOutBounce", 24}, {"easeInOutBounce", 25}, {"easeInBack", 26},
      {"easeOutBack", 27}, {"easeInOutBack", 28}, {"easeInElastic", 29}, {"easeOutElastic", 30},
      {"easeInOutElastic", 31}, {"easeSpring", 32}, {"easeShake", 33}, {"punch", 34}, {"once", 35},
      {"clamp", 36}, {"pingPong", 37}, {"animationCurve", 38},
  };
  static constexpr bool flags = false;
};

}  // namespace sm
