#pragma once
/// Colour gradients: colour keys and alpha keys over 0..1, blended or stepped.
#include <vector>

#include "platform/core/math.h"
#include "platform/core/type_registry.h"

namespace sm {

struct GradientColorKey {
  Color color = Color::White();  // alpha ignored (alpha comes from the alpha keys)
  float time = 0;                // 0..1
  static void Reflect(RecordBuilder<GradientColorKey>& b) {
    b.Field<&GradientColorKey::color>("color");
    b.Field<&GradientColorKey::time>("time");
  }
};

struct GradientAlphaKey {
  float alpha = 1;
  float time = 0;  // 0..1
  static void Reflect(RecordBuilder<GradientAlphaKey>& b) {
    b.Field<&GradientAlphaKey::alpha>("alpha");
    b.Field<&GradientAlphaKey::time>("time");
  }
};

enum class GradientMode : uint8_t { Blend, Fixed };
template <>
struct EnumNames<GradientMode> {
  static constexpr EnumItem items[] = {{"Blend", 0}, {"Fixed", 1}};
  static constexpr bool flags = false;
};

/// Keys need not be sorted. With no colour keys the colour is white; with no alpha keys the alpha is 1.
struct Gradient {
  std::vector<GradientColorKey> colorKeys{{Color::White(), 0}, {Color::White(), 1}};
  std::vector<GradientAlphaKey> alphaKeys{{1, 0}, {1, 1}};
  GradientMode mode = GradientMode::Blend;

  static void Reflect(RecordBuilder<Gradient>& b) {
    b.Field<&Gradient::colorKeys>("colorKeys");
    b.Field<&Gradient::alphaKeys>("alphaKeys");
    b.Field<&Gradient::mode>("mode");
  }

  /// The colour at `t` (clamped to 0..1): between the two keys around t, interpolated (Blend) or the later
  /// key's value (Fixed); before the first key or after the last, that key's value.
  [[nodiscard]] Color Evaluate(float t) const;
  /// Two keys: `a` at 0 and `b` at 1 (colour and alpha).
  void SetTwoColors(const Color& a, const Color& b);
};

}  // namespace sm
