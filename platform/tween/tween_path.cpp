/*
 * Turns control points into a curve that can be walked at constant speed. Each constructor stores
 * its points, counts segments_ and then calls Build, which samples the curve through Eval into the
 * running length table cum_. Point inverts that table: it looks up the wanted distance, converts
 * it to a segment and a parameter, and calls Eval. Empty input leaves the path empty, and Point
 * then answers with the origin.
 */
#include "platform/tween/tween_path.h"

#include <algorithm>

#include "platform/core/log.h"

namespace sm {

TweenBezier::TweenBezier(std::span<const Vec3> cp) {
  kind_ = Kind::Bezier;
  if (cp.empty()) return;
  if (cp.size() < 4) {
    // Doubling the ends keeps the curve on the straight line between them; of three points the
    // middle one is dropped.
    pts_ = {cp.front(), cp.front(), cp.back(), cp.back()};
  } else {
    size_t whole = (cp.size() - 1) / 3;
    if (whole * 3 + 1 != cp.size())
      LogWarning("tween", Str("Bezier path of ", cp.size(), " control points: only the first ", whole * 3 + 1,
                              " make whole segments; the rest are ignored"));
    pts_.assign(cp.begin(), cp.begin() + std::ptrdiff_t(whole * 3 + 1));
  }
  segments_ = int((pts_.size() - 1) / 3);
  Build();
}

TweenSpline::TweenSpline(std::span<const Vec3> p) {
  kind_ = Kind::Spline;
  if (p.empty()) return;
  if (p.size() == 1) {
    pts_ = {p[0], p[0], p[0], p[0]};
  } else {
    // Phantom end points continue the first and last segments straight on.
    pts_.reserve(p.size() + 2);
    pts_.push_back(2.0f * p[0] - p[1]);
    pts_.insert(pts_.end(), p.begin(), p.end());
    pts_.push_back(2.0f * p[p.size() - 1] - p[p.size() - 2]);
  }
  segments_ = int(pts_.size()) - 3;
  Build();
}

Vec3 TweenPath::Eval(int s, float u) const {
  if (kind_ == Kind::Bezier) {
    const Vec3* q = &pts_[size_t(s) * 3];
    float v = 1.0f - u;
    return v * v * v * q[0] + 3.0f * v * v * u * q[1] + 3.0f * v * u * u * q[2] + u * u * u * q[3];
  }
  // The window of four slides by one point per segment, and the curve runs from q[1] to q[2].
  const Vec3* q = &pts_[size_t(s)];
  float u2 = u * u, u3 = u2 * u;
  return 0.5f * ((2.0f * q[1]) + (-q[0] + q[2]) * u + (2.0f * q[0] - 5.0f * q[1] + 4.0f * q[2] - q[3]) * u2 +
                 (-q[0] + 3.0f * q[1] - 3.0f * q[2] + q[3]) * u3);
}

void TweenPath::Build() {
  cum_.assign(size_t(segments_) * SAMPLES + 1, 0.0f);
  Vec3 prev = Eval(0, 0.0f);
  size_t k = 1;
  for (int s = 0; s < segments_; ++s)
    for (int i = 1; i <= SAMPLES; ++i, ++k) {
      Vec3 p = Eval(s, float(i) / SAMPLES);
      cum_[k] = cum_[k - 1] + math::Magnitude(p - prev);
      prev = p;
    }
}

Vec3 TweenPath::Point(float ratio) const {
  if (pts_.empty()) return Vec3(0);
  ratio = math::Clamp01(ratio);
  float total = length();
  if (total <= 0.0f) return Eval(segments_ - 1, 1.0f);
  float d = ratio * total;
  // Sample interval [i-1, i] that holds the distance; the parameter is interpolated within it.
  size_t i = size_t(std::lower_bound(cum_.begin(), cum_.end(), d) - cum_.begin());
  if (i == 0) return Eval(0, 0.0f);
  if (i >= cum_.size()) return Eval(segments_ - 1, 1.0f);
  float span = cum_[i] - cum_[i - 1];
  float f = span > 0 ? (d - cum_[i - 1]) / span : 0.0f;
  // With i = 30 and f = 0.5 this is 29.5 / 24 = 1.229: segment 1 at u = 0.229.
  float global = (float(i - 1) + f) / SAMPLES;  // in segments
  // At the very end global equals segments_; the cap keeps the last segment, with u = 1.
  int s = std::min(int(global), segments_ - 1);
  return Eval(s, global - float(s));
}

}  // namespace sm
