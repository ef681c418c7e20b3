/*
 * Evaluates a gradient by finding the keys on either side of a time, then blending or stepping
 * between them; colour and alpha are sampled separately, so their key lists may differ in length
 * and times.
 */
#include "platform/render/gradient.h"

namespace sm {
namespace {

// Finds the keys around t without sorting: the latest key at or before t and the earliest at or after it.
template <class Key, class Get>
auto Sample(const std::vector<Key>& keys, float t, bool fixed, Get get) -> decltype(get(keys[0])) {
  const Key* lo = nullptr;
  const Key* hi = nullptr;
  for (const Key& k : keys) {
    // On equal times lo takes the last listed key and hi the first. With two keys at 0.5, times
    // just below blend towards the first and 0.5 itself returns the second.
    if (k.time <= t && (!lo || k.time >= lo->time)) lo = &k;
    if (k.time >= t && (!hi || k.time < hi->time)) hi = &k;
  }
  // Needs at least one key: an empty list leaves both pointers null, so Evaluate checks first.
  if (!lo) return get(*hi);
  if (!hi) return get(*lo);
  // Here t sits exactly on a key; returning avoids a zero divisor below.
  if (hi->time <= lo->time) return get(*lo);
  if (fixed) return get(*hi);
  float u = (t - lo->time) / (hi->time - lo->time);
  return get(*lo) + (get(*hi) - get(*lo)) * u;
}

}  // namespace

Color Gradient::Evaluate(float t) const {
  t = math::Clamp01(t);
  bool fixed = mode == GradientMode::Fixed;
  Vec3 rgb(1);
  if (!colorKeys.empty())
    rgb = Sample(colorKeys, t, fixed,
                 [](const GradientColorKey& k) { return Vec3(k.color.r, k.color.g, k.color.b); });
  float a = alphaKeys.empty()
                ? 1.0f
                : Sample(alphaKeys, t, fixed, [](const GradientAlphaKey& k) { return k.alpha; });
  return {rgb.x, rgb.y, rgb.z, a};
}

void Gradient::SetTwoColors(const Color& a, const Color& b) {
  colorKeys = {{a, 0}, {b, 1}};
  alphaKeys = {{a.a, 0}, {b.a, 1}};
}

}  // namespace sm
