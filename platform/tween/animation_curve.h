#pragma once
/// Keyframe curves: keys with in and out tangents, evaluated as cubic Hermite segments. Used as a tween ease
/// (EaseType::AnimationCurve) and as an editor-set field type (a record, so content files can hold one).
#include <vector>

#include "platform/core/type_registry.h"

namespace sm {

/// One key: the value at `time` and the slopes (value per unit time) on each side.
struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
  static void Reflect(RecordBuilder<Keyframe>& b) {
    b.Field<&Keyframe::time>("time")
        .Field<&Keyframe::value>("value")
        .Field<&Keyframe::inTangent>("inTangent")
        .Field<&Keyframe::outTangent>("outTangent");
  }
};

/// A curve through its keys, which must be in ascending time (SortKeys puts them so).
struct AnimationCurve {
  std::vector<Keyframe> keys;

  AnimationCurve() = default;
  AnimationCurve(std::initializer_list<Keyframe> k) : keys(k) {}

  /// The value at `time`: the first key's value before it, the last key's after it, 0 for an empty curve.
  [[nodiscard]] float Evaluate(float time) const;
  /// Orders the keys by time (content may list them in any order).
  void SortKeys();
  /// A straight line from (t0, v0) to (t1, v1).
  [[nodiscard]] static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  /// A smooth step with flat ends from (t0, v0) to (t1, v1).
  [[nodiscard]] static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

  static void Reflect(RecordBuilder<AnimationCurve>& b) { b.Field<&AnimationCurve::keys>("keys"); }
};

}  // namespace sm
